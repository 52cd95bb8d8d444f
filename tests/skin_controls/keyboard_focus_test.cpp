// The keyboard in a skinned window: Tab order and the focus ring.
#include <gtest/gtest.h>
#include <QMouseEvent>
#include <QTest>

#include "skin/controls/Button.h"
#include "skin/controls/Dialog.h"
#include "skin/controls/FocusChain.h"
#include "skin/controls/MouseCapture.h"
#include "skin/controls/RadioButton.h"
#include "skin_controls/support/ControlsTestSupport.h"

namespace vxt::test {
namespace {

constexpr skin::PxRect kWorkArea{0, 0, 1024, 738};

class KeyboardFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin::PxReleaseCapture();
    ASSERT_EQ(dialog_.CreateModeless(), skin::PX_OK);
    dialog_.SelectPage(0);
    dialog_.SelectMode(1);
  }
  void TearDown() override { skin::PxReleaseCapture(); }
  QImage Shown() {
    test::Settle();
    return dialog_.grab().toImage();
  }

  test::ScopedWorkArea workArea_{kWorkArea};
  skin::CPXDialog dialog_{skin::CPXDialog::kTemplateId, test::kDialogId};
};

// Rows from the top, each from the left; a control whose middle lies within the first of a
// row belongs to that row, however its top differs.
TEST_F(KeyboardFocusTest, TabStopsFollowTheReadingOrder) {
  const QRect places[] = {{100, 50, 40, 20}, {10, 54, 40, 20}, {60, 10, 40, 20}, {10, 80, 40, 20}, {150, 12, 30, 30}};
  std::vector<std::unique_ptr<QWidget>> controls;
  for (const QRect& place : places) {
    controls.push_back(std::make_unique<QWidget>(&dialog_));
    controls.back()->setGeometry(place);
    controls.back()->setFocusPolicy(Qt::TabFocus);
    controls.back()->show();
  }
  QWidget hidden(&dialog_);
  hidden.setFocusPolicy(Qt::TabFocus);
  hidden.hide();
  QWidget disabled(&dialog_);
  disabled.setFocusPolicy(Qt::TabFocus);
  disabled.setEnabled(false);
  disabled.show();

  const std::vector<QWidget*> expected = {controls[2].get(), controls[4].get(), controls[1].get(), controls[0].get(),
                                          controls[3].get()};
  EXPECT_EQ(skin::FocusChain(dialog_).Stops(), expected);
  // Round both ends.
  dialog_.activateWindow();
  controls[3]->setFocus();
  EXPECT_TRUE(skin::FocusChain(dialog_).Move(true));
  EXPECT_EQ(dialog_.focusWidget(), controls[2].get());
  EXPECT_TRUE(skin::FocusChain(dialog_).Move(false));
  EXPECT_EQ(dialog_.focusWidget(), controls[3].get());
}

// A radio group is one stop: its checked member, or its first while none is.
TEST_F(KeyboardFocusTest, ARadioGroupIsOneStopAndTheArrowsChooseWithinIt) {
  skin::CPXRadioButton radios[3];
  for (int i = 0; i < 3; ++i) radios[i].Create(test::kRadioIds[i], &dialog_, 7);
  const auto stops = [&] {
    std::vector<QWidget*> radioStops;
    for (QWidget* stop : skin::FocusChain(dialog_).Stops()) {
      if (dynamic_cast<skin::CPXRadioButton*>(stop)) radioStops.push_back(stop);
    }
    return radioStops;
  };
  ASSERT_EQ(stops().size(), 1u);
  radios[1].SetValue(1);
  test::Settle();
  EXPECT_EQ(stops(), std::vector<QWidget*>{&radios[1]});

  QTest::keyClick(&radios[1], Qt::Key_Down);
  test::Settle();
  EXPECT_EQ(radios[1].GetValue(), 0);
  EXPECT_EQ(radios[2].GetValue(), 1);
  QTest::keyClick(&radios[2], Qt::Key_Down);  // round to the first
  test::Settle();
  EXPECT_EQ(radios[0].GetValue(), 1);
  EXPECT_EQ(radios[2].GetValue(), 0);
}

// Nothing shows until a key is used; then a ring around the focused control, outside its
// picture; a mouse press takes it away.
TEST_F(KeyboardFocusTest, TheFocusRingShowsOnlyAfterAKey) {
  skin::CPXButton button;
  button.Create(test::kButton1Id, &dialog_);
  dialog_.activateWindow();
  button.setFocus();
  const QImage untouched = Shown();

  QTest::keyClick(&button, Qt::Key_Shift);
  EXPECT_TRUE(dialog_.KeyboardFocusMark().Shown());
  const QImage marked = Shown();
  const QRegion ring = dialog_.KeyboardFocusMark().Ring(&button);
  ASSERT_FALSE(ring.isEmpty());
  EXPECT_FALSE(ring.intersects(button.geometry()));
  int changed = 0;
  for (int y = 0; y < marked.height(); ++y) {
    for (int x = 0; x < marked.width(); ++x) {
      if (marked.pixel(x, y) == untouched.pixel(x, y)) continue;
      ++changed;
      EXPECT_TRUE(ring.contains(QPoint(x, y))) << x << "," << y;
    }
  }
  EXPECT_GT(changed, 0);

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &release);
  EXPECT_FALSE(dialog_.KeyboardFocusMark().Shown());
  const QImage after = Shown();
  for (const QRect& part : ring) EXPECT_EQ(after.copy(part), untouched.copy(part));
}

}  // namespace
}  // namespace vxt::test
