/*
 * Checks the slider control through its public calls and through mouse, wheel and key events
 * delivered straight to it. Apart from the check of the region table, a test makes its slider from
 * an object of the test skin, sends input or sets a value, and compares results such as the value,
 * the thumb position, drawn pixels or the notices in the log. Value and thumb position can be read
 * right after an event, but notices are read only after the event queue has run. The skin is
 * loaded beforehand and shared, while window, log and slider are new for each test.
 */
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include "skin/controls/Slider.h"
#include "skin_sliders/support/SliderTestSupport.h"

namespace vxt::test {
namespace {

using test::Notice;
using test::RegionColor;
using test::SendMouse;
using test::Settle;

class SliderTest : public ::testing::Test {
 protected:
  // Replaces a slider made earlier in the same test. The queue is run before returning, so events
  // posted by the creation are handled before the test sends its own.
  skin::CPXSlider& Make(std::int32_t id) {
    slider_ = std::make_unique<skin::CPXSlider>();
    slider_->Create(id, &parent_);
    log_.Listen(*slider_);
    Settle();
    return *slider_;
  }
  // A pointer coordinate that puts the horizontal test slider's thumb at `position`.
  static QPoint AtPosition(int position) { return {position + 5, 10}; }

  // Members are destroyed in reverse order, so the slider goes first, before the log its callbacks
  // write to and the window it was created in. Keep this order.
  test::OwnerWindow parent_;
  test::NoticeLog log_;
  std::unique_ptr<skin::CPXSlider> slider_;
};

// A row is a part, in the order remaining track, value track, thumb, mark; a column is a state, in
// the order disabled, normal, over, pressed; -1 stands for no region. With two regions to a part,
// the second serves normal, over and pressed alike. With only 4 regions both tracks share 0 and 1,
// and the thumb takes 2 and 3.
TEST(SliderRegionTable, FillsMissingPartsAndStates) {
  using T = skin::CPXSlider::RegionTable;
  // Counts that fit no layout, here 5 and 0, give a table of -1 throughout rather than a partly
  // filled one.
  const T none{{{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}};
  const struct {
    int regions;
    T table;
  } cases[] = {
      {4, {{{0, 1, 1, 1}, {0, 1, 1, 1}, {2, 3, 3, 3}, {-1, -1, -1, -1}}}},
      {6, {{{0, 1, 1, 1}, {2, 3, 3, 3}, {4, 5, 5, 5}, {-1, -1, -1, -1}}}},
      {8, {{{0, 1, 1, 1}, {2, 3, 3, 3}, {4, 5, 5, 5}, {6, 7, 7, 7}}}},
      {12, {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {-1, -1, -1, -1}}}},
      {16, {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}}}},
      {5, none},
      {0, none},
  };
  for (const auto& c : cases) EXPECT_EQ(skin::CPXSlider::RegionTableFor(c.regions), c.table) << c.regions << " regions";
}

TEST_F(SliderTest, LayoutFollowsImageAndSettings) {
  skin::CPXSlider& h = Make(test::kHSliderId);
  EXPECT_FALSE(h.Vertical());
  EXPECT_EQ(h.MaxPx(), 200);
  EXPECT_FALSE(h.HasMarkRegions());
  EXPECT_EQ(h.windowTitle(), "CPXSlider");

  skin::CPXSlider v;
  v.Create(test::kVSliderId, &parent_);
  EXPECT_TRUE(v.Vertical());
  EXPECT_EQ(v.MaxPx(), 100);

  // "SliderThumbOffset = 3" holds no comma: logged, and x = 3, y = 0 taken anyway.
  skin::CPXSlider offset;
  offset.Create(test::kOffsetSliderId, &parent_);
  EXPECT_TRUE(offset.HasMarkRegions());
  EXPECT_EQ(offset.Settings().thumbOffsetX, 3);
  EXPECT_EQ(offset.Settings().thumbOffsetY, 0);
  // The start space shortens the travel but the thumb offset does not: 85 pixels, not 82.
  EXPECT_EQ(offset.MaxPx(), 100 - 10 - 5);
  const auto& log = test::FirstLoadLog();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("#1012") != std::string::npos && line.find("\"3\"") != std::string::npos;
  }));
}

TEST_F(SliderTest, ThumbOffsetMovesTheDrawnThumb) {
  skin::CPXSlider& slider = Make(test::kOffsetSliderId);
  slider.SetRange(0, 100);
  slider.SetValue(0);
  const QImage face = slider.grab().toImage();
  // Thumb (region 5, 10 x 10) at x = start space 5 + offset 3, centred across the 20-pixel track.
  EXPECT_EQ(face.pixelColor(8, 5), RegionColor(5));
  EXPECT_EQ(face.pixelColor(17, 14), RegionColor(5));
  EXPECT_EQ(face.pixelColor(7, 5), RegionColor(3));  // value track before the thumb's centre
  // The thumb covers rows 5 to 14, so row 4 shows what lies behind it. Column 8 is left of the
  // thumb's centre, hence the value track.
  EXPECT_EQ(face.pixelColor(8, 4), RegionColor(3));
  EXPECT_EQ(face.pixelColor(18, 5), RegionColor(1));  // remaining track after it
}

TEST_F(SliderTest, FiveRegionsFailTheCheckAndDrawNothing) {
  const auto& log = test::FirstLoadLog();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("#1507") != std::string::npos && line.find("badslider") != std::string::npos;
  }));
  skin::CPXSlider& slider = Make(test::kBadSliderId);
  // The failed check does not stop the slider from being created, so every part and state has to
  // answer -1 for itself.
  for (int part = 0; part < 4; ++part) {
    for (int state = 0; state < 4; ++state) EXPECT_EQ(slider.Region(skin::CPXSlider::Part(part), state), -1);
  }
  const QImage face = slider.grab().toImage();
  for (int i = 0; i < 5; ++i) EXPECT_NE(face.pixelColor(10, 5), RegionColor(i));
}

// No range is set here, so the default one applies: half of 65535 is 32767.5, which is expected as
// 32768.
TEST_F(SliderTest, FullRangeAtHalfWay) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  SendMouse(&slider, QEvent::MouseButtonPress, AtPosition(100), Qt::LeftButton);
  EXPECT_EQ(slider.ThumbPos(), 100);
  EXPECT_EQ(slider.Percent(), 50.0);
  EXPECT_EQ(slider.GetValue(), 32768);
  Settle();
  ASSERT_EQ(log_.notices.size(), 1u);
  EXPECT_EQ(log_.notices[0], (Notice{Notice::kTrack, 32768}));
  SendMouse(&slider, QEvent::MouseButtonRelease, AtPosition(100), Qt::NoButton);
}

TEST_F(SliderTest, NegativeRangeReportsTheNegativeValue) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  slider.SetRange(-12, 12);
  slider.SetValue(-12);
  EXPECT_EQ(slider.ThumbPos(), 0);
  EXPECT_EQ(slider.GetValue(), -12);
  slider.SetValue(40);
  EXPECT_EQ(slider.GetValue(), 12);
  EXPECT_EQ(slider.ThumbPos(), 200);

  // The thumb is centred on the pointer, so x = 2 asks for position 2 - 5 = -3, which is held at
  // 0, the minimum. The SetValue calls above leave no notice, so the one from this press is the
  // only one.
  SendMouse(&slider, QEvent::MouseButtonPress, QPoint(2, 10), Qt::LeftButton);
  Settle();
  ASSERT_EQ(log_.notices.size(), 1u);
  EXPECT_EQ(log_.notices[0], (Notice{Notice::kTrack, -12}));
  SendMouse(&slider, QEvent::MouseButtonRelease, QPoint(2, 10), Qt::NoButton);
}

TEST_F(SliderTest, VerticalPlacementBeforeAndAfterLayout) {
  skin::CPXSlider& slider = Make(test::kVSliderId);
  slider.SetRange(0, 100);
  slider.SetValue(100);
  EXPECT_EQ(slider.ThumbPos(), 0);  // 100 + truncate(-99.5) = 1, minus 1
  ASSERT_TRUE(test::ReloadSkin());
  // Laying out anew places the thumb without the final minus 1 that SetValue applies, so the same
  // value moves from 0 to 1 here and from 99 to 100 below. GetValue is not affected by that pixel.
  EXPECT_EQ(slider.ThumbPos(), 1);
  slider.SetValue(0);
  EXPECT_EQ(slider.ThumbPos(), 99);
  ASSERT_TRUE(test::ReloadSkin());
  EXPECT_EQ(slider.ThumbPos(), 100);
  EXPECT_EQ(slider.GetValue(), 0);

  // Up is 100 %: a press at the top gives the maximum.
  SendMouse(&slider, QEvent::MouseButtonPress, QPoint(10, 0), Qt::LeftButton);
  EXPECT_EQ(slider.GetValue(), 100);
  SendMouse(&slider, QEvent::MouseButtonRelease, QPoint(10, 0), Qt::NoButton);
}

// A release repeats the current value as a track notice before the end notice, even when the thumb
// has not moved. Position 50 of 200 is 25 % and so the value 25 in all three.
TEST_F(SliderTest, PressAndReleaseWithoutMovingReportsTheEnd) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  slider.SetRange(0, 100);
  SendMouse(&slider, QEvent::MouseButtonPress, AtPosition(50), Qt::LeftButton);
  EXPECT_TRUE(slider.Tracking());
  Settle();
  EXPECT_EQ(log_.Kinds(), std::vector<Notice::Kind>{Notice::kTrack});
  SendMouse(&slider, QEvent::MouseButtonRelease, AtPosition(50), Qt::NoButton);
  EXPECT_EQ(slider.State(), skin::CPXSlider::kOver);
  Settle();
  EXPECT_EQ(log_.Kinds(), (std::vector<Notice::Kind>{Notice::kTrack, Notice::kTrack, Notice::kTrackEnd}));
  for (const auto& m : log_.notices) EXPECT_EQ(m.value, 25);
  // repaint() paints at once, so an end report still pending and sent while painting would show up
  // as a fourth notice.
  slider.repaint();
  EXPECT_EQ(log_.notices.size(), 3u);  // the end is reported once
}

TEST_F(SliderTest, DragReportsEachNewValueOnce) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  // The range equals the travel of 200 pixels, so positions and values are the same numbers below.
  slider.SetRange(0, 200);
  SendMouse(&slider, QEvent::MouseButtonPress, AtPosition(10), Qt::LeftButton);
  Settle();
  // The second 20 brings no new value and so no notice, and 400 is held at the end of the travel.
  // The press and four moves therefore give four notices. Settling after each move lets a value be
  // reported before the next one replaces it.
  for (int position : {20, 20, 30, 400}) {
    SendMouse(&slider, QEvent::MouseMove, AtPosition(position), Qt::LeftButton);
    Settle();
  }
  EXPECT_EQ(slider.GetValue(), 200);
  std::vector<int> values;
  for (const auto& m : log_.notices) values.push_back(m.value);
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30, 200}));
  EXPECT_EQ(slider.State(), skin::CPXSlider::kPressed);
  SendMouse(&slider, QEvent::MouseButtonRelease, AtPosition(400), Qt::NoButton);
}

TEST_F(SliderTest, SetValueNeverNotifies) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  slider.SetRange(0, 10);
  // The values lie inside the range, on its maximum and below its minimum, so a value that has to
  // be limited is covered too.
  for (int value : {3, 7, 10, -5}) {
    slider.SetValue(value);
    slider.repaint();
  }
  EXPECT_TRUE(log_.notices.empty());
  // A value set during a drag also drops the end report that was due.
  SendMouse(&slider, QEvent::MouseButtonPress, AtPosition(100), Qt::LeftButton);
  Settle();
  ASSERT_EQ(log_.notices.size(), 1u);
  // The press set the value to 5. Overwriting it in mid-drag leaves the release with nothing to
  // report, neither a track nor an end notice.
  slider.SetValue(2);
  SendMouse(&slider, QEvent::MouseButtonRelease, AtPosition(100), Qt::NoButton);
  Settle();
  EXPECT_EQ(log_.notices.size(), 1u);
}

TEST_F(SliderTest, DrawsValueTrackRemainingTrackAndThumb) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  slider.SetRange(0, 100);
  slider.SetValue(50);  // thumb 100..109, centre 105
  // grab() renders the widget on the spot, so the pixels follow the current state without settling
  // first.
  QImage face = slider.grab().toImage();
  EXPECT_EQ(face.pixelColor(99, 10), RegionColor(5));   // value track, normal
  EXPECT_EQ(face.pixelColor(100, 10), RegionColor(9));  // thumb, normal
  EXPECT_EQ(face.pixelColor(109, 10), RegionColor(9));
  EXPECT_EQ(face.pixelColor(110, 10), RegionColor(1));  // remaining track, normal

  // The thumb now covers 150 to 159, so 149 and 160 are the pixels just outside it on either side.
  SendMouse(&slider, QEvent::MouseButtonPress, AtPosition(150), Qt::LeftButton);
  face = slider.grab().toImage();
  EXPECT_EQ(face.pixelColor(149, 10), RegionColor(7));  // pressed regions while dragging
  EXPECT_EQ(face.pixelColor(150, 10), RegionColor(11));
  EXPECT_EQ(face.pixelColor(160, 10), RegionColor(3));
  SendMouse(&slider, QEvent::MouseButtonRelease, AtPosition(150), Qt::NoButton);

  // Disabling leaves the thumb at 150, so the same three pixels are read again and now come from
  // the first region of each part: 4, 8 and 0.
  slider.setEnabled(false);
  EXPECT_EQ(slider.State(), skin::CPXSlider::kDisabled);
  face = slider.grab().toImage();
  EXPECT_EQ(face.pixelColor(149, 10), RegionColor(4));
  EXPECT_EQ(face.pixelColor(150, 10), RegionColor(8));
  EXPECT_EQ(face.pixelColor(160, 10), RegionColor(0));
}

TEST_F(SliderTest, PointerStatesAndCapture) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  SendMouse(&slider, QEvent::MouseMove, {50, 10}, Qt::NoButton);
  EXPECT_EQ(slider.State(), skin::CPXSlider::kOver);
  EXPECT_EQ(QWidget::mouseGrabber(), &slider);
  // The slider is 210 pixels wide, so this point is outside it. The grab taken on entering is what
  // lets a slider see the pointer leave; nobody held the mouse before, so afterwards there is no
  // grabber at all.
  SendMouse(&slider, QEvent::MouseMove, {300, 10}, Qt::NoButton);
  EXPECT_EQ(slider.State(), skin::CPXSlider::kNormal);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // A drag that enters with the button held moves the thumb but reports nothing.
  SendMouse(&slider, QEvent::MouseMove, AtPosition(60), Qt::LeftButton);
  EXPECT_EQ(slider.State(), skin::CPXSlider::kPressed);
  EXPECT_EQ(slider.ThumbPos(), 60);
  Settle();
  EXPECT_TRUE(log_.notices.empty());
  SendMouse(&slider, QEvent::MouseMove, {300, 10}, Qt::NoButton);
}

TEST_F(SliderTest, MagnetSpanSnapsToItsPercent) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  slider.SetRange(0, 1000);
  ASSERT_EQ(slider.AddMagnet(50, 10, false, "centre"), skin::PX_OK);
  ASSERT_EQ(slider.Magnets().size(), 1u);
  // 50 % of the 200-pixel travel is 100, and the span reaches 10 pixels to each side of it.
  EXPECT_EQ(slider.Magnets()[0].lo, 90);
  EXPECT_EQ(slider.Magnets()[0].hi, 110);
  EXPECT_EQ(slider.Magnets()[0].centre, 100);
  // A percentage above 100 and a negative span are both refused, and a refused magnet is not added
  // to the list.
  EXPECT_EQ(slider.AddMagnet(101, 1, false, ""), skin::PX_E_INVALID_ARGUMENT);
  EXPECT_EQ(slider.AddMagnet(10, -1, false, ""), skin::PX_E_INVALID_ARGUMENT);
  EXPECT_EQ(slider.Magnets().size(), 1u);

  SendMouse(&slider, QEvent::MouseButtonPress, AtPosition(80), Qt::LeftButton);
  EXPECT_NEAR(slider.Percent(), 80.0 * 50 / 90, 1e-9);  // 80 px between 0 % at 0 and 50 % at 90
  // 90 and 110 are the first and last pixels of the span, so both ends belong to it. The thumb
  // jumps to the centre, not to the pointer.
  for (int position : {90, 97, 110}) {
    SendMouse(&slider, QEvent::MouseMove, AtPosition(position), Qt::LeftButton);
    EXPECT_EQ(slider.Percent(), 50.0) << position;
    EXPECT_EQ(slider.ThumbPos(), 100) << position;
    EXPECT_EQ(slider.GetValue(), 500);
  }
  ASSERT_NE(slider.Tooltip(), nullptr);
  EXPECT_EQ(slider.Tooltip()->Text(), "centre");
  SendMouse(&slider, QEvent::MouseMove, AtPosition(111), Qt::LeftButton);
  EXPECT_EQ(slider.ThumbPos(), 111);
  EXPECT_NEAR(slider.Percent(), 50.0 + 50.0 / 90, 1e-9);  // 1 px past 110 toward 100 % at 200
  SendMouse(&slider, QEvent::MouseButtonRelease, AtPosition(111), Qt::NoButton);

  // A neighbour that overlaps splits the shared pixels.
  ASSERT_EQ(slider.AddMagnet(55, 10, false, ""), skin::PX_OK);
  // On its own, 55 % lies at 110 and spans 100 to 120, sharing the 11 pixels 100 to 110 with the
  // first magnet. The first keeps 100 to 104, the second gets 105 to 110.
  EXPECT_EQ(slider.Magnets()[0].hi, 104);
  EXPECT_EQ(slider.Magnets()[1].lo, 105);
  EXPECT_EQ(slider.PositionOfPercent(55), slider.Magnets()[1].centre);
}

TEST_F(SliderTest, WheelMovesATwentiethOfTheRange) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  slider.SetRange(0, 100);
  slider.SetValue(50);
  EXPECT_EQ(slider.WheelStep(), 5);
  QWheelEvent up(QPointF(50, 10), slider.mapToGlobal(QPointF(50, 10)), {}, QPoint(0, 120), Qt::NoButton, {},
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&slider, &up);
  EXPECT_EQ(slider.GetValue(), 55);
  Settle();
  // One wheel event counts as a complete drag: the new value, then the end.
  EXPECT_EQ(log_.Kinds(), (std::vector<Notice::Kind>{Notice::kTrack, Notice::kTrackEnd}));
  EXPECT_EQ(log_.notices[0].value, 55);

  slider.SetRange(-12, 12);
  // 24 / 20 is cut to 1.
  EXPECT_EQ(slider.WheelStep(), 1);
  slider.SetValue(-12);
  QWheelEvent down(QPointF(50, 10), slider.mapToGlobal(QPointF(50, 10)), {}, QPoint(0, -240), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&slider, &down);
  EXPECT_EQ(slider.GetValue(), -12);  // stays at the end
}

// Each key moves from `from` and is reported as the end of a drag; a disabled slider keeps
// its value and says nothing.
TEST_F(SliderTest, KeysStepByALineAPageOrToTheEnds) {
  skin::CPXSlider& slider = Make(test::kHSliderId);
  // An arrow key moves by a hundredth of the span and a page key by a tenth, both cut to whole
  // numbers: 65535 gives 655 and 6553. For the span of 24 the hundredth would be 0, so 1 is used,
  // while the tenth is 2. Results are limited to the range: 11 + 2 stops at 12.
  const struct {
    int min, max, from;
    Qt::Key key;
    int to;
  } cases[] = {
      {0, 65535, 49152, Qt::Key_Right, 49807},
      {0, 65535, 49152, Qt::Key_Down, 48497},
      {0, 65535, 49152, Qt::Key_PageDown, 42599},
      {0, 65535, 49152, Qt::Key_Home, 0},
      {0, 65535, 10, Qt::Key_Left, 0},
      {-12, 12, 0, Qt::Key_Up, 1},
      {-12, 12, 0, Qt::Key_PageUp, 2},
      {-12, 12, 0, Qt::Key_Left, -1},
      {-12, 12, 11, Qt::Key_PageUp, 12},
      {-12, 12, 0, Qt::Key_End, 12},
      {-4, 4, -4, Qt::Key_PageDown, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " from " + std::to_string(c.from));
    slider.SetRange(c.min, c.max);
    slider.SetValue(c.from);
    Settle();
    // Whatever setting the range and value may have caused is settled and dropped here, so the log
    // holds the key's notices alone.
    log_.notices.clear();
    QTest::keyClick(&slider, c.key);
    EXPECT_EQ(slider.GetValue(), c.to);
    Settle();
    // Both notices are due even when the key cannot move the value, as with Page Down at -4.
    ASSERT_EQ(log_.Kinds(), (std::vector<Notice::Kind>{Notice::kTrack, Notice::kTrackEnd}));
    EXPECT_EQ(log_.notices[0].value, c.to);
  }
  slider.setEnabled(false);
  log_.notices.clear();
  QTest::keyClick(&slider, Qt::Key_End);
  Settle();
  // -4 is where the last case left the slider, so a change to that case changes this number.
  EXPECT_EQ(slider.GetValue(), -4);
  EXPECT_TRUE(log_.notices.empty());
}

}  // namespace
}  // namespace vxt::test
