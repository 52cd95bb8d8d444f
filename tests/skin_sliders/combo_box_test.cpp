/*
 * Drives a combo box and its drop-down list through real Qt mouse and key events and checks
 * scrolling, highlight, selection and owner notices. The fixture creates the box with its list and
 * records the notices it sends. Most expectations follow from one geometry: rows are 21 pixels
 * apart, and a scrolled list spans eight items, from First to Last. Highlight is a row relative to
 * First, so the highlighted item is their sum.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QTest>

#include "skin/controls/ComboBox.h"
#include "skin/controls/ComboList.h"
#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/MouseCapture.h"
#include "skin/controls/ScreenWorkArea.h"
#include "skin_sliders/support/SliderTestSupport.h"

namespace vxt::test {
namespace {

using test::Notice;
using test::SendMouse;

// The area is public so that a test can change it between two position queries.
class FixedWorkArea : public skin::WorkAreaProvider {
 public:
  skin::PxRect GetWorkArea() const override { return area; }
  skin::PxRect area;
};

// The list is 150 x 200 with borders of 5; its font makes 13-pixel lines, 8 pixels apart.
class ComboBoxTest : public ::testing::Test {
 protected:
  ComboBoxTest() {
    box_.Create(test::kComboId, &parent_, test::kListId, test::kComboScrollId, test::kUpId, test::kDownId,
                skin::CPXDialog::kTemplateId, test::kListFont, "", "", skin::DT_SINGLELINE | skin::DT_VCENTER);
    log_.Listen(box_);
    test::Settle();
  }
  // The provider may be a local of the test body, already gone by now. Clearing it here also
  // covers a test that stopped early, and happens before box_ is destroyed.
  ~ComboBoxTest() override { skin::SetWorkAreaProvider(nullptr); }

  skin::CPXComboList& List() { return *box_.List(); }
  void AddItems(int count) {
    for (int i = 0; i < count; ++i) box_.AddString("Item " + std::to_string(i), false);
  }
  int Choices() const { return int(log_.notices.size()); }
  // The middle of list row `row`.
  static QPoint Row(int row) { return {50, 5 + row * 21 + 10}; }
  // The press goes to the box but the release to the list, which grabs the mouse once open; the
  // point is therefore mapped into the list's coordinates. A failed assertion leaves only this
  // helper, and the calling test runs on.
  void Open() {
    SendMouse(&box_, QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton);
    SendMouse(&List(), QEvent::MouseButtonRelease, List().mapFromGlobal(box_.mapToGlobal(QPoint(20, 10))),
              Qt::NoButton);
    ASSERT_TRUE(List().isVisible());
  }

  test::OwnerWindow parent_;
  test::NoticeLog log_;
  // Declared last and so destroyed first, while the parent window and the notice log still exist.
  skin::CPXComboBox box_;
};

TEST_F(ComboBoxTest, SettingsAndLayoutApplied) {
  // The row positions in these tests rest on this height: 13 + 8 spacing gives the step of 21.
  ASSERT_EQ(List().LineHeight(), 13) << "the fixture font must measure 13 pixels";
  EXPECT_EQ(List().LineSpacing(), 8);
  EXPECT_EQ(List().Borders(), (std::array<int, 4>{5, 5, 5, 5}));
  EXPECT_EQ(List().HighlightBackColor(), test::kHighlightBack);
  EXPECT_EQ(List().HighlightTextColor(), 0u);
  EXPECT_EQ(List().ListRect(), (skin::PxRect{0, 0, 150, 200}));
  EXPECT_EQ(List().size(), QSize(150, 200));
  EXPECT_EQ(List().VisibleRows(), 7);  // (200 - 13) / 21 - 1
  // The column ends at the right border: 150 - 5 - 12 = 133. The bar fills the gap between the
  // arrows, from 15 to 185.
  EXPECT_EQ(List().UpButton()->geometry(), QRect(133, 5, 12, 10));
  EXPECT_EQ(List().DownButton()->geometry(), QRect(133, 185, 12, 10));
  EXPECT_EQ(List().ScrollBar()->geometry(), QRect(133, 15, 12, 170));
  EXPECT_FALSE(List().isVisible());
  EXPECT_EQ(box_.GetSelection(), -1);
  EXPECT_EQ(box_.GetSelectedText(), "");
}

TEST_F(ComboBoxTest, ScrollColumnOnlyWhenItemsDoNotFit) {
  AddItems(8);  // 13 + 21 * 8 = 181 < 200
  EXPECT_FALSE(List().ScrollShown());
  EXPECT_TRUE(List().ScrollBar()->isHidden());
  EXPECT_EQ(List().RowsShown(), 8);
  // Ten items need 13 + 21 * 10 = 223 pixels, more than 200, so the scroll column appears.
  AddItems(2);
  EXPECT_TRUE(List().ScrollShown());
  EXPECT_FALSE(List().ScrollBar()->isHidden());
  EXPECT_FALSE(List().UpButton()->isHidden());
  EXPECT_EQ(List().RowsShown(), 7);
  EXPECT_EQ(List().ScrollBar()->Count(), 8u);
  EXPECT_EQ(List().ScrollBar()->Page(), 6u);

  Open();
  const QImage face = List().grab().toImage();
  // The sample lies in the border, outside the rows. No row is highlighted yet, so a differing
  // pixel within a row is text.
  const QColor background = face.pixelColor(2, 2);
  auto rowHasText = [&](int row) {
    for (int y = 5 + row * 21; y < 5 + (row + 1) * 21 && y < face.height(); ++y) {
      for (int x = 5; x < 60; ++x) {
        if (face.pixelColor(x, y) != background) return true;
      }
    }
    return false;
  };
  // Eight rows are painted although RowsShown gives 7. Row 8 would start at y = 173 and must stay
  // blank.
  for (int row = 0; row < 8; ++row) EXPECT_TRUE(rowHasText(row)) << row;
  EXPECT_FALSE(rowHasText(8));
}

TEST_F(ComboBoxTest, SelectionScrollsIntoView) {
  AddItems(20);
  const struct {
    int index, first, last, highlight;
  } cases[] = {{9, 9, 16, 0}, {18, 12, 19, 6}, {13, 12, 19, 1}, {0, 0, 7, 0}};
  // First can be at most 20 - 8 = 12. Item 9 becomes the top row, while item 18 stops at that
  // limit and is highlighted in row 18 - 12 = 6.
  for (const auto& c : cases) {
    ASSERT_EQ(box_.SetSelection(c.index), skin::PX_OK);
    EXPECT_EQ(List().First(), c.first) << c.index;
    EXPECT_EQ(List().Last(), c.last) << c.index;
    EXPECT_EQ(List().Highlight(), c.highlight) << c.index;
    EXPECT_EQ(List().ScrollBar()->GetPosition(), unsigned(c.first)) << c.index;
    EXPECT_EQ(box_.Text(), "Item " + std::to_string(c.index));
  }
  // Selecting from code sends no notice, unlike a choice made with the mouse or keys.
  EXPECT_TRUE(log_.notices.empty());
  // This box was never created, so selecting reports an error.
  skin::CPXComboBox unmade;
  EXPECT_EQ(unmade.SetSelection(0), skin::PX_E_NOT_FOUND);
}

TEST_F(ComboBoxTest, ItemsArePaddedToAHundredCharacters) {
  const std::string long_(120, 'x');
  box_.AddString(long_, false);
  box_.AddString("abc", true);
  ASSERT_EQ(List().Items().size(), 2u);
  EXPECT_EQ(List().Items()[0], long_);
  // Three characters plus 97 spaces make 100. GetSelectedText drops the padding again, and the
  // 120-character item is neither padded nor cut.
  EXPECT_EQ(List().Items()[1], "abc" + std::string(97, ' '));
  box_.SetSelection(1);
  EXPECT_EQ(box_.GetSelectedText(), "abc");
  box_.SetSelection(0);
  EXPECT_EQ(box_.GetSelectedText(), long_);
  // With only two items, index 5 leaves no selected text.
  box_.SetSelection(5);
  EXPECT_EQ(box_.GetSelectedText(), "");
}

TEST_F(ComboBoxTest, DraggingTheScrollBarKeepsTheHighlightedItem) {
  AddItems(20);
  box_.SetSelection(9);
  Open();
  List().grab();  // the bar measures its thumb when it is drawn
  skin::CPXScrollBar* bar = List().ScrollBar();
  SendMouse(bar, QEvent::MouseButtonPress, {6, 0}, Qt::LeftButton);
  // The press at the top of the bar scrolls First from 9 to 0, so the highlight moves from row 0
  // to row 9 to stay on item 9.
  EXPECT_EQ(List().First(), 0);
  EXPECT_EQ(List().Highlight(), 9);
  SendMouse(bar, QEvent::MouseMove, {6, 170}, Qt::LeftButton);
  // The bar is 170 high, so this drag reaches its end and the last First, 12; item 9 is then at
  // row 9 - 12 = -3.
  EXPECT_EQ(List().First(), 12);
  EXPECT_EQ(List().Highlight(), -3);  // scrolled out of view, still the same item
  SendMouse(bar, QEvent::MouseButtonRelease, {6, 170}, Qt::NoButton);
  EXPECT_EQ(List().First() + List().Highlight(), 9);
}

TEST_F(ComboBoxTest, OpensBelowOrAboveWithinTheWorkArea) {
  FixedWorkArea work;
  const QPoint top = box_.mapToGlobal(QPoint(0, 0));
  // Leaves exactly the list's 200 pixels below the 20-pixel box, the tightest fit that still opens
  // downwards. One pixel less puts the list above.
  work.area = {-5000, -5000, 5000, top.y() + 20 + 200};
  skin::SetWorkAreaProvider(&work);
  EXPECT_EQ(box_.ListPosition(), QPoint(top.x(), top.y() + 20));
  work.area.bottom -= 1;
  EXPECT_EQ(box_.ListPosition(), QPoint(top.x(), top.y() - 200));
  Open();
  EXPECT_EQ(List().pos(), QPoint(top.x(), top.y() - 200));
  // The grab lets the open list receive clicks made outside it.
  EXPECT_EQ(QWidget::mouseGrabber(), &List());
  // The box must leave its pressed state even though the list received the release.
  EXPECT_EQ(box_.State(), skin::CPXButtonBase::kNormal);
}

TEST_F(ComboBoxTest, MouseChoiceNotifiesTheOwnerOnce) {
  AddItems(5);
  Open();
  // Row 2 covers y 47 to 67 and its middle is 5 + 42 + 10 = 57. Moving without a button is enough
  // to highlight it.
  SendMouse(&List(), QEvent::MouseMove, Row(2), Qt::NoButton);
  EXPECT_EQ(List().Highlight(), 2);
  SendMouse(&List(), QEvent::MouseButtonPress, Row(2), Qt::LeftButton);
  SendMouse(&List(), QEvent::MouseButtonRelease, Row(2), Qt::NoButton);
  EXPECT_FALSE(List().isVisible());
  EXPECT_EQ(box_.GetSelection(), 2);
  EXPECT_EQ(box_.Text(), "Item 2");
  EXPECT_EQ(log_.notices, (std::vector<Notice>{{Notice::kChange, 2}}));
  EXPECT_EQ(List().Highlight(), -1);

  // A click outside only closes it.
  Open();
  SendMouse(&List(), QEvent::MouseButtonPress, {-40, -40}, Qt::LeftButton);
  SendMouse(&List(), QEvent::MouseButtonRelease, {-40, -40}, Qt::NoButton);
  EXPECT_FALSE(List().isVisible());
  EXPECT_EQ(box_.GetSelection(), 2);
  // Still the one notice from the first choice.
  EXPECT_EQ(Choices(), 1);
}

TEST_F(ComboBoxTest, KeysMoveTheHighlightAndReturnChooses) {
  AddItems(20);
  Open();
  QTest::keyClick(&List(), Qt::Key_Down);
  // The highlight starts at -1, none, so two presses reach row 1.
  QTest::keyClick(&List(), Qt::Key_Down);
  EXPECT_EQ(List().Highlight(), 1);
  // Ten presses in all reach item 9: the highlight stops at row 7 and First moves on to 2.
  for (int i = 0; i < 8; ++i) QTest::keyClick(&List(), Qt::Key_Down);
  EXPECT_EQ(List().Highlight(), 7);  // the eighth row, then the list scrolls
  EXPECT_EQ(List().First(), 2);
  EXPECT_EQ(List().ScrollBar()->GetPosition(), 2u);
  QTest::keyClick(&List(), Qt::Key_Up);
  EXPECT_EQ(List().Highlight(), 6);
  QTest::keyClick(&List(), Qt::Key_Return);
  EXPECT_FALSE(List().isVisible());
  // Up moved only the highlight, so Return picks item 2 + 6 = 8.
  EXPECT_EQ(box_.GetSelection(), 8);
  EXPECT_EQ(box_.GetSelectedText(), "Item 8");
  EXPECT_EQ(log_.notices, (std::vector<Notice>{{Notice::kChange, 8}}));
}

TEST_F(ComboBoxTest, ArrowsStepAndRepeat) {
  AddItems(20);
  Open();
  skin::CPXButton* down = List().DownButton();
  EXPECT_TRUE(down->AutoRepeat());
  EXPECT_EQ(down->RepeatDelay(), 500);
  EXPECT_EQ(down->RepeatInterval(), 100);
  SendMouse(down, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  SendMouse(down, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
  EXPECT_EQ(List().Highlight(), 0);  // from none to the first row

  SendMouse(down, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  // Waits for a highlight that a single click from row 0 could not reach, which shows that holding
  // the arrow repeats.
  ASSERT_TRUE(test::WaitUntil([&] { return List().Highlight() >= 3; }));
  SendMouse(down, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
  // Read only after the release, since repeats may have gone past row 3 by then.
  const int held = List().Highlight();
  test::Settle();
  EXPECT_EQ(List().Highlight(), held);  // the release after a repeat is no click

  SendMouse(List().UpButton(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  SendMouse(List().UpButton(), QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
  EXPECT_EQ(List().Highlight(), held - 1);
}

TEST_F(ComboBoxTest, CaptureTakenByAnotherWindowClosesTheList) {
  AddItems(3);
  Open();
  // Losing the capture closes the list like a click outside: nothing is chosen and the owner gets
  // no notice.
  skin::PxSetCapture(&parent_);
  EXPECT_FALSE(List().isVisible());
  EXPECT_EQ(Choices(), 0);
}

}  // namespace
}  // namespace vxt::test
