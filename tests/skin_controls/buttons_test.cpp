#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QTest>

#include "skin/controls/Button.h"
#include "skin/controls/CheckBox.h"
#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/MouseCapture.h"
#include "skin/controls/PxMessages.h"
#include "skin/controls/RadioButton.h"
#include "skin/controls/ShadeColor.h"
#include "skin/manager/SkinManager.h"
#include "skin_controls/support/ControlsTestSupport.h"

namespace vxt::test {
namespace {

using test::Notice;

// Both points are relative to the control: on a button of 40 by 20 the first lies inside, the
// second beyond the right and lower edges.
constexpr QPoint kInside{20, 10};
constexpr QPoint kOutside{60, 30};

QRgb ShownColor(QWidget& parent, QWidget& control, QPoint at) {
  test::Settle();
  // Grabbing the parent instead of the control shows what is really visible there, with the
  // control's place and mask applied.
  return parent.grab().toImage().pixel(control.geometry().topLeft() + at);
}

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { skin::PxReleaseCapture(); }
  void TearDown() override { skin::PxReleaseCapture(); }
  test::OwnerWindow parent_;
  test::NoticeLog log_;
};

TEST_F(ButtonTest, ClicksCycleThroughTheValuesAndAlwaysNotify) {
  struct Case {
    std::int32_t id;
    std::vector<int> values;  // after each click
  };
  for (const Case& c : {Case{test::kButton1Id, {0, 0, 0}}, Case{test::kButton3Id, {1, 2, 0, 1}}}) {
    skin::CPXButton button;
    button.Create(c.id, &parent_);
    log_.notices.clear();
    log_.Listen(button);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      QTest::mouseClick(&button, Qt::LeftButton, {}, kInside);
      EXPECT_EQ(button.GetValue(), c.values[i]) << c.id << " click " << i;
    }
    std::vector<Notice> clicks;
    std::copy_if(log_.notices.begin(), log_.notices.end(), std::back_inserter(clicks),
                 [](const Notice& n) { return n.kind == Notice::kPress || n.kind == Notice::kClick; });
    ASSERT_EQ(clicks.size(), 2 * c.values.size());
    EXPECT_EQ(clicks[0], (Notice{Notice::kPress, c.id}));
    EXPECT_EQ(clicks[1], (Notice{Notice::kClick, c.id}));
  }
}

TEST_F(ButtonTest, ShowsTheRegionOfValueAndStateAndTakesItsShape) {
  skin::CPXButton button;
  button.Create(test::kButton3Id, &parent_);
  EXPECT_EQ(button.geometry(), QRect(60, 10, 40, 20));
  EXPECT_EQ(ShownColor(parent_, button, {5, 5}), test::RegionColor(1).rgb());
  ASSERT_EQ(button.SetValue(2), skin::PX_OK);
  EXPECT_EQ(ShownColor(parent_, button, {5, 5}), test::RegionColor(9).rgb());
  button.Enable(false);
  EXPECT_EQ(button.State(), skin::CPXButtonBase::kDisabled);
  EXPECT_EQ(ShownColor(parent_, button, {39, 19}), test::RegionColor(8).rgb());
  EXPECT_EQ(button.mask(), QRegion(0, 0, 40, 20));
  QTest::mouseClick(&button, Qt::LeftButton, {}, kInside);
  EXPECT_EQ(button.GetValue(), 2);
}

TEST_F(ButtonTest, SetValueOutOfRangeAndRepeatSettings) {
  skin::CPXButton button;
  button.Create(test::kButton3Id, &parent_);
  log_.Listen(button);
  ASSERT_EQ(button.SetValue(1), skin::PX_OK);
  EXPECT_EQ(button.SetValue(3), skin::PX_E_VALUE_RANGE);
  EXPECT_EQ(button.GetValue(), 1);
  EXPECT_TRUE(log_.notices.empty());

  EXPECT_EQ(button.SetAutoRepeat(0x8000, 100), skin::PX_E_REPEAT_SETTINGS);
  EXPECT_EQ(button.RepeatDelay(), 0);
  EXPECT_EQ(button.RepeatInterval(), 100);
  EXPECT_EQ(button.SetAutoRepeat(300, 0xFFFF), skin::PX_E_REPEAT_SETTINGS);
  EXPECT_EQ(button.RepeatDelay(), 300);
  EXPECT_EQ(button.RepeatInterval(), 0);
  EXPECT_EQ(button.SetAutoRepeat(0x7FFF, 50), skin::PX_OK);

  skin::CPXButton unknown;
  unknown.Create(test::kUnknownId, &parent_);
  EXPECT_EQ(unknown.geometry().size(), QSize(0, 0));
  EXPECT_EQ(unknown.SetValue(0), skin::PX_E_VALUE_RANGE);
}

TEST_F(ButtonTest, MoveWithOtherButtonsOrModifiersHeldHoversInsteadOfPressing) {
  struct Case {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    int state;
  };
  const Case cases[] = {
      {Qt::NoButton, Qt::NoModifier, skin::CPXButtonBase::kOver},
      {Qt::LeftButton | Qt::RightButton, Qt::NoModifier, skin::CPXButtonBase::kOver},
      {Qt::LeftButton, Qt::ShiftModifier, skin::CPXButtonBase::kOver},
      {Qt::LeftButton, Qt::ControlModifier, skin::CPXButtonBase::kOver},
      {Qt::LeftButton, Qt::NoModifier, skin::CPXButtonBase::kNormal},  // exactly the left button: no hover
  };
  for (const Case& c : cases) {
    skin::CPXButton button;
    button.Create(test::kButton1Id, &parent_);
    test::Settle();
    log_.notices.clear();
    log_.Listen(button);
    test::SendMove(&button, kInside, c.buttons, c.modifiers);
    EXPECT_EQ(button.State(), c.state) << int(c.buttons) << "/" << int(c.modifiers);
    const bool hovered = c.state == skin::CPXButtonBase::kOver;
    const std::vector<Notice> told =
        hovered ? std::vector<Notice>{{Notice::kHover, test::kButton1Id}} : std::vector<Notice>{};
    EXPECT_EQ(log_.notices, told);
    EXPECT_EQ(skin::PxGetCapture(), &button);
    skin::PxReleaseCapture();
  }
}

TEST_F(ButtonTest, HoverThenLeaveHandsTheCaptureToTheOwner) {
  skin::CPXButton button;
  button.Create(test::kButton1Id, &parent_);
  log_.Listen(button);
  test::Settle();
  test::SendMove(&button, kInside, Qt::NoButton);
  EXPECT_EQ(ShownColor(parent_, button, {5, 5}), test::RegionColor(2).rgb());
  test::SendMove(&button, kOutside, Qt::NoButton);
  EXPECT_EQ(button.State(), skin::CPXButtonBase::kNormal);
  EXPECT_EQ(log_.Kinds(), (std::vector<Notice::Kind>{Notice::kHover, Notice::kLeave}));
  EXPECT_EQ(skin::PxGetCapture(), &parent_);
}

TEST_F(ButtonTest, PressDragOutAndReleaseOutsideIsNoClick) {
  skin::CPXButton button;
  button.Create(test::kButton3Id, &parent_);
  log_.Listen(button);
  test::Settle();
  QTest::mousePress(&button, Qt::LeftButton, {}, kInside);
  EXPECT_EQ(button.State(), skin::CPXButtonBase::kPressed);
  EXPECT_EQ(skin::PxGetCapture(), &button);
  QTest::mouseMove(&button, kOutside);
  test::Settle();
  EXPECT_EQ(button.State(), skin::CPXButtonBase::kOver);  // the drag keeps the button lit
  QTest::mouseRelease(&button, Qt::LeftButton, {}, kOutside);
  EXPECT_EQ(button.GetValue(), 0);
  EXPECT_EQ(button.State(), skin::CPXButtonBase::kNormal);
  EXPECT_EQ(log_.Count(Notice::kPress), 1u);
  EXPECT_EQ(log_.Count(Notice::kClick), 0u);
  EXPECT_EQ(log_.notices.back(), (Notice{Notice::kLeave, test::kButton3Id}));
  EXPECT_EQ(skin::PxGetCapture(), &parent_);
}

TEST_F(ButtonTest, FirstMoveAfterAShapeChangeIsTheSyntheticOne) {
  skin::CPXButton button;
  button.Create(test::kButton1Id, &parent_);
  QImage canvas(40, 20, QImage::Format_RGB32);
  {
    QPainter painter(&canvas);
    button.Paint(&painter, 0, 0);  // first paint: the shape is set
  }
  test::SendMove(&button, kInside, Qt::NoButton);
  EXPECT_EQ(button.State(), skin::CPXButtonBase::kNormal);  // taken for the synthetic move
  test::SendMove(&button, kInside, Qt::NoButton);
  EXPECT_EQ(button.State(), skin::CPXButtonBase::kOver);
  {
    QPainter painter(&canvas);
    button.Paint(&painter, 0, 0);  // region 2 now: a new shape, and its move is posted
  }
  test::Settle();
  test::SendMove(&button, kOutside, Qt::NoButton);
  EXPECT_EQ(button.State(), skin::CPXButtonBase::kNormal);
}

TEST_F(ButtonTest, AutoRepeatSendsTicksAndTheReleaseIsNoClick) {
  skin::CPXButton button;
  button.Create(test::kButton3Id, &parent_);
  log_.Listen(button);
  ASSERT_EQ(button.SetAutoRepeat(5, 5), skin::PX_OK);
  test::Settle();
  QTest::mousePress(&button, Qt::LeftButton, {}, kInside);
  ASSERT_TRUE(test::WaitUntil([&] { return log_.Count(Notice::kRepeat) >= 3; }));
  QTest::mouseRelease(&button, Qt::LeftButton, {}, kInside);
  EXPECT_EQ(button.GetValue(), 0);
  EXPECT_EQ(log_.Count(Notice::kPress), 1u);
  EXPECT_EQ(log_.Count(Notice::kClick), 0u);
  std::uint32_t previous = 0;
  for (const Notice& notice : log_.notices) {
    if (notice.kind != Notice::kRepeat) continue;
    EXPECT_EQ(notice.id, test::kButton3Id);
    EXPECT_GE(notice.heldMs, previous);
    previous = notice.heldMs;
  }
  EXPECT_GE(previous, 5u);

  log_.notices.clear();
  QTest::mouseClick(&button, Qt::LeftButton, {}, kInside);  // a short click still counts
  EXPECT_EQ(button.GetValue(), 1);
}

// The owner may drop its callback, or destroy the button, while the button tells it
// something: the button runs a copy of the callback and stops once it is gone.
TEST_F(ButtonTest, AnOwnerMayDropItsCallbackOrTheButtonWhileItIsTold) {
  skin::CPXButton button;
  button.Create(test::kButton3Id, &parent_);
  std::string told;
  button.onClick = [&button, &told, words = std::string("a caption longer than the short-string buffer")] {
    button.onClick = nullptr;
    told = words;
  };
  button.Click();
  EXPECT_EQ(told, "a caption longer than the short-string buffer");
  EXPECT_FALSE(button.onClick);

  auto* doomed = new skin::CPXButton;
  doomed->Create(test::kButton3Id, &parent_);
  int clicks = 0;
  doomed->onPress = [&doomed] {
    delete doomed;
    doomed = nullptr;
  };
  doomed->onClick = [&clicks] { ++clicks; };
  doomed->Click();
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, CaptionUsesTheSkinFontAndItsShade) {
  skin::CPXButton button;
  button.Create(test::kButton1Id, &parent_);
  EXPECT_EQ(button.SetText("Go", "noSuchFont", skin::DT_CENTER, 30, 2), skin::PX_E_NOT_FOUND);
  EXPECT_EQ(button.Text(), "Go");
  EXPECT_EQ(button.TextColor(), 0u);
  ASSERT_EQ(button.SetText("Go", test::kFontName, skin::DT_CENTER | skin::DT_VCENTER | skin::DT_SINGLELINE, 30, 2),
            skin::PX_OK);
  EXPECT_EQ(button.TextColor(), test::kFontColor);
  EXPECT_EQ(button.DisabledTextColor(), skin::ShadeColor(test::kFontColor, 30, 2));
  EXPECT_EQ(button.TextFont().family(), QStringLiteral("DejaVu Sans"));
  test::Settle();
  const QImage shown = parent_.grab().toImage().copy(button.geometry());
  int textPixels = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) textPixels += shown.pixel(x, y) != test::RegionColor(1).rgb();
  }
  EXPECT_GT(textPixels, 10);
}

TEST_F(ButtonTest, SkinChangeTakesTheNewImage) {
  skin::CPXButton button;
  button.Create(test::kButton1Id, &parent_);
  EXPECT_EQ(ShownColor(parent_, button, {5, 5}), test::RegionColor(1).rgb());
  QTemporaryDir other;
  const std::string folder = other.path().toStdString() + "/";
  test::WriteTestSkin(folder, 20);
  skin::CPXSkinManager* manager = skin::AcquireSkinManager();
  ASSERT_TRUE(manager->LoadSkin(folder));
  EXPECT_EQ(ShownColor(parent_, button, {5, 5}), test::RegionColor(21).rgb());
  ASSERT_TRUE(manager->LoadSkin(test::TestSkinFolder()));
  EXPECT_EQ(ShownColor(parent_, button, {5, 5}), test::RegionColor(1).rgb());
  manager->Release();
}

TEST_F(ButtonTest, PositionedObjectCoversItsPaintedRectangle) {
  skin::CPXButton button;
  button.Create(test::kPlacedButtonId, &parent_);
  EXPECT_EQ(button.geometry(), QRect(test::kPlacedAt, QSize(40, 20)));
}

// Inherits the capture handling and the recording parent.
class CheckBoxTest : public ButtonTest {};

TEST_F(CheckBoxTest, SingleLineCaptionIsCentredOnTheImageHeight) {
  skin::CPXCheckBox box;
  box.Create(test::kCheckId, &parent_);
  ASSERT_EQ(box.SetText("Karaoke", test::kFontName, 40, 0), skin::PX_OK);
  EXPECT_TRUE(box.CaptionFont().styleStrategy() & QFont::NoAntialias);
  EXPECT_EQ(box.ValueCount(), 2);
  test::Settle();
  EXPECT_EQ(box.CaptionFormat(), skin::DT_SINGLELINE | skin::DT_VCENTER);
  EXPECT_EQ(box.CaptionRect().left, 16);
  EXPECT_EQ(box.CaptionRect().top, 0);
  EXPECT_EQ(box.CaptionRect().bottom, 16);
  EXPECT_GT(box.CaptionRect().right, 16 + 20);
  EXPECT_TRUE(box.mask().contains(QPoint(box.CaptionRect().left + 2, 8)));
  EXPECT_FALSE(box.mask().contains(QPoint(5, 20)));  // below the image, beside no caption

  // Without anti-aliasing every text pixel is exactly the font's colour.
  const QImage shown = parent_.grab().toImage().copy(box.geometry());
  const QRgb text = qRgb(0xA0, 0xC0, 0xE0);
  int exact = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 16; x < shown.width(); ++x) exact += shown.pixel(x, y) == text;
  }
  EXPECT_GT(exact, 20);

  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.CaptionRect().left + 3, 8));  // on the caption
  EXPECT_EQ(box.GetValue(), 1);
}

TEST_F(CheckBoxTest, CaptionWithALineFeedIsMultiLineFromTheTop) {
  skin::CPXCheckBox box;
  box.Create(test::kCheckId, &parent_);
  ASSERT_EQ(box.SetText("Mask\nleft voice", test::kFontName, 40, 0), skin::PX_OK);
  test::Settle();
  EXPECT_EQ(box.CaptionFormat(), 0u);
  EXPECT_EQ(box.CaptionRect().top, 0);
  EXPECT_GT(box.CaptionRect().bottom, 16);
  const QImage shown = parent_.grab().toImage().copy(box.geometry());
  bool secondLine = false;
  for (int x = 16; x < shown.width(); ++x) secondLine |= shown.pixel(x, 18) == qRgb(0xA0, 0xC0, 0xE0);
  EXPECT_TRUE(secondLine);
  EXPECT_EQ(box.SetText("x", "noSuchFont", 0, 0), skin::PX_E_NOT_FOUND);
  EXPECT_EQ(box.CaptionColor(), test::kFontColor);
}

class RadioTest : public ButtonTest {
 protected:
  std::vector<int> Values() const { return {radios_[0].GetValue(), radios_[1].GetValue(), radios_[2].GetValue()}; }
  void SetUp() override {
    ButtonTest::SetUp();
    for (int i = 0; i < 3; ++i) radios_[i].Create(test::kRadioIds[i], &parent_, 7);
    test::Settle();
  }
  skin::CPXRadioButton radios_[3];
};

TEST_F(RadioTest, ExactlyOneMemberStaysChecked) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(radios_[i].GroupPosition(), i + 1);
  QTest::mouseClick(&radios_[1], Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(Values(), (std::vector<int>{0, 1, 0}));
  log_.Listen(radios_[1]);
  QTest::mouseClick(&radios_[1], Qt::LeftButton, {}, QPoint(8, 8));  // already checked
  EXPECT_EQ(Values(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(log_.Kinds(), (std::vector<Notice::Kind>{Notice::kPress, Notice::kClick}));
  ASSERT_EQ(radios_[2].SetValue(1), skin::PX_OK);
  EXPECT_EQ(Values(), (std::vector<int>{0, 0, 1}));
  ASSERT_EQ(radios_[2].SetValue(0), skin::PX_OK);
  EXPECT_EQ(Values(), (std::vector<int>{0, 0, 0}));
}

TEST_F(RadioTest, ResetWithAnotherWParamIsIgnoredAndOtherGroupsAreApart) {
  ASSERT_EQ(radios_[0].SetValue(1), skin::PX_OK);
  radios_[0].SendPxMessage(skin::WM_PX_GROUP_RESET, 1, 0);
  EXPECT_EQ(radios_[0].GetValue(), 1);
  skin::CPXRadioButton other;
  other.Create(test::kRadioIds[0], &parent_, 8);
  EXPECT_EQ(other.GroupPosition(), 1);
  ASSERT_EQ(other.SetValue(1), skin::PX_OK);
  EXPECT_EQ(Values(), (std::vector<int>{1, 0, 0}));
}

TEST(ShadeColorTest, Examples) {
  struct Case {
    skin::COLORREF color;
    int percent;
    int mode;
    skin::COLORREF expected;
  };
  const Case cases[] = {
      {0x00FFFFFF, 30, 2, 0x00B3B3B3},   // bright: darker
      {0x00000000, 30, 2, 0x004D4D4D},   // dark: lighter, from a length of sqrt(3)
      {0x00FFFFFF, 50, 1, 0x00FFFFFF},   // clamped at 441
      {0x000000FF, 100, 1, 0x000202B9},  // red above 255 keeps its low 8 bits
      {0x00804020, 150, 0, 0x00000000},  // percent clamped to 100
      {0x00804020, -5, 7, 0x00804020},   // unknown mode: unchanged
  };
  for (const Case& c : cases)
    EXPECT_EQ(skin::ShadeColor(c.color, c.percent, c.mode), c.expected) << std::hex << c.color;
}

}  // namespace
}  // namespace vxt::test
