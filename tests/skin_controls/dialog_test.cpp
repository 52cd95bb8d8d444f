#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QTest>

#include "skin/controls/Button.h"
#include "skin/controls/Dialog.h"
#include "skin/controls/MouseCapture.h"
#include "skin/controls/Static.h"
#include "skin/controls/WindowGroup.h"
#include "skin/core/SkinLog.h"
#include "skin/core/WindowStateStore.h"
#include "skin/image/Image.h"
#include "skin/manager/SkinManager.h"
#include "skin/manager/SkinValidators.h"
#include "skin_controls/support/ControlsTestSupport.h"

namespace vxt::test {
namespace {

constexpr skin::PxRect kWorkArea{0, 0, 1024, 738};  // a 1024 x 768 screen, task bar 30 high at the bottom
constexpr char kApplication[] = "Skin Controls Test";

TEST(DialogRegions, PageMapExamplesAndTheirValidation) {
  struct Case {
    skin::PxPageMap pages;
    int page;
    int mode;
    int region;
    int expectedCount;
  };
  const Case cases[] = {
      {{{0, 1}, {1, 1}, {2, 1}}, 0, 1, 0, 3}, {{{0, 1}, {1, 1}, {2, 1}}, 2, 1, 2, 3}, {{{0, 3}, {1, 1}}, 0, 2, 1, 3},
      {{{0, 3}, {1, 1}}, 1, 1, 2, 3},         {{{0, 1}, {2, 1}}, 2, 1, 1, 2},
  };
  skin::SkinLogReference log;
  for (const Case& c : cases) {
    EXPECT_EQ(skin::CPXDialog::RegionIndexFor(c.pages, c.page, c.mode), c.region);
    skin::CPXSkinObject object;
    object.name = "MainDlg";
    object.pageMap = c.pages;
    log->Clear();
    EXPECT_TRUE(skin::ValidateDialog(object, *log, c.expectedCount));
    EXPECT_FALSE(skin::ValidateDialog(object, *log, c.expectedCount - 1));
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].code, 1501);
    EXPECT_EQ(log->Entries()[0].extra, std::to_string(c.expectedCount - 1) +
                                           " regions were found, while it should be " +
                                           std::to_string(c.expectedCount) + ".");
  }
  log->Clear();
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { skin::PxReleaseCapture(); }
  void TearDown() override { skin::PxReleaseCapture(); }
  QRgb Shown(QWidget& window, QPoint at) {
    test::Settle();
    return window.grab().toImage().pixel(at);
  }
  test::ScopedWorkArea workArea_{kWorkArea};
};

TEST_F(DialogTest, PagesAndModesSelectRegionsShapeAndChildren) {
  skin::CPXDialog dialog(skin::CPXDialog::kTemplateId, test::kDialogId);
  ASSERT_EQ(dialog.CreateModeless(), skin::PX_OK);
  skin::CPXButton button;
  button.Create(test::kButton1Id, &dialog);
  skin::CPXStatic label;
  label.Create(test::kStaticId, &dialog, test::kFontName, 0, 0, 0);
  skin::AcquireSkinManager()->ListChildren(test::kDialogId, dialog.ChildObjects());

  dialog.SelectPage(0);
  dialog.SelectMode(1);
  EXPECT_EQ(dialog.RegionIndex(), 0);
  EXPECT_EQ(dialog.size(), QSize(200, 120));
  EXPECT_EQ(dialog.mask(), dialog.GetImage()->GetRegionShape(0));
  EXPECT_TRUE(button.isVisible());
  EXPECT_FALSE(label.isVisible());
  EXPECT_EQ(Shown(dialog, {150, 100}), test::RegionColor(0).rgb());

  dialog.SelectPage(2);
  EXPECT_EQ(dialog.RegionIndex(), 2);
  EXPECT_EQ(dialog.size(), QSize(180, 100));
  EXPECT_EQ(dialog.RegionSize(), (skin::PxRect{0, 0, 180, 100}));
  EXPECT_FALSE(button.isVisible());
  EXPECT_EQ(Shown(dialog, {150, 90}), test::RegionColor(2).rgb());

  dialog.SelectPage(1);
  EXPECT_TRUE(label.isVisible());
  dialog.SelectPage(5);  // not in the page map
  dialog.SelectMode(2);  // page 1 has mode 1 only
  EXPECT_EQ(dialog.Page(), 1);
  EXPECT_EQ(dialog.Mode(), 1);
  EXPECT_EQ(dialog.RegionIndex(), 1);
}

TEST_F(DialogTest, DoubleClickSwitchesModesOnlyWhereThePageHasTwo) {
  skin::CPXDialog single(skin::CPXDialog::kTemplateId, test::kDialogId);
  single.CreateModeless();
  single.SelectPage(0);
  single.SelectMode(1);
  QTest::mouseDClick(&single, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(single.Mode(), 1);
  EXPECT_EQ(single.RegionIndex(), 0);

  skin::CPXDialog twoModes(skin::CPXDialog::kTemplateId, test::kTwoModeDialogId);
  twoModes.CreateModeless();
  twoModes.SelectPage(0);
  twoModes.SelectMode(1);
  QTest::mouseDClick(&twoModes, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(twoModes.Mode(), 2);
  EXPECT_EQ(twoModes.RegionIndex(), 1);
  EXPECT_EQ(twoModes.size(), QSize(220, 130));
  QTest::mouseDClick(&twoModes, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(twoModes.Mode(), 1);
  EXPECT_EQ(twoModes.size(), QSize(200, 120));
}

TEST_F(DialogTest, DraggingMovesTheWindowAndAMoveWithoutButtonReleasesTheCapture) {
  skin::CPXDialog dialog(skin::CPXDialog::kTemplateId, test::kDialogId);
  dialog.CreateModeless();
  dialog.SelectPage(0);
  dialog.SelectMode(1);
  dialog.MoveWindow(300, 200, 200, 120);
  test::Settle();

  skin::PxSetCapture(&dialog);
  test::SendMove(&dialog, {20, 20}, Qt::NoButton);
  EXPECT_EQ(skin::PxGetCapture(), nullptr);

  QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(dialog.Dragging());
  EXPECT_EQ(skin::PxGetCapture(), &dialog);
  test::SendMove(&dialog, {60, 40}, Qt::LeftButton);
  EXPECT_EQ(dialog.pos(), QPoint(350, 230));
  EXPECT_EQ(dialog.size(), QSize(200, 120));
  EXPECT_EQ(skin::PxGetCapture(), &dialog);
  QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(60, 40));
  EXPECT_FALSE(dialog.Dragging());
  EXPECT_EQ(skin::PxGetCapture(), nullptr);
}

TEST_F(DialogTest, PositionIsSavedOnDestroyAndRestoredOnCreation) {
  {
    skin::CPXDialog dialog(skin::CPXDialog::kTemplateId, test::kDialogId);
    dialog.CreateModeless();
    dialog.SelectPage(0);
    dialog.SelectMode(1);
    dialog.MoveWindow(700, 100, 200, 120);
  }
  const std::uint32_t saved = skin::WindowStateStore(workArea_).ReadDword(
      skin::WindowStateStore::WindowSubkey(kApplication, "dlg"), skin::WindowStateStore::kValueName, 0);
  EXPECT_EQ(saved, skin::WindowStateStore::PackPosition(kWorkArea, 700, 100, 200, 120));
  std::int32_t x = 0;
  std::int32_t y = 0;
  skin::WindowStateStore::UnpackPosition(saved, kWorkArea, 200, 120, x, y);
  skin::CPXDialog again(skin::CPXDialog::kTemplateId, test::kDialogId);
  again.CreateModeless();
  EXPECT_EQ(again.pos(), QPoint(x, y));
  EXPECT_NEAR(x, 700, 1);
}

TEST_F(DialogTest, SkinChangeTakesTheNewImage) {
  skin::CPXDialog dialog(skin::CPXDialog::kTemplateId, test::kDialogId);
  dialog.CreateModeless();
  dialog.SelectPage(0);
  dialog.SelectMode(1);
  EXPECT_EQ(Shown(dialog, {10, 10}), test::RegionColor(0).rgb());
  QTemporaryDir other;
  test::WriteTestSkin(other.path().toStdString() + "/", 10);
  skin::CPXSkinManager* manager = skin::AcquireSkinManager();
  ASSERT_TRUE(manager->LoadSkin(other.path().toStdString() + "/"));
  EXPECT_EQ(Shown(dialog, {10, 10}), test::RegionColor(10).rgb());
  EXPECT_EQ(dialog.GetImage(), manager->GetImage("dlg"));
  ASSERT_TRUE(manager->LoadSkin(test::TestSkinFolder()));
  EXPECT_EQ(Shown(dialog, {10, 10}), test::RegionColor(0).rgb());
  manager->Release();
}

class SnapTest : public ::testing::Test {
 protected:
  // Drops a 300 x 200 member at (x, y); where it lands.
  QPoint Drop(int x, int y) {
    group_->Move(index_, x, y, 300, 200);
    return dialog_.pos();
  }
  void SetUp() override {
    index_ = dialog_.JoinGroup(1);
    group_ = skin::CPXWindowGroup::Acquire();
  }
  void TearDown() override { group_->Release(); }
  skin::CPXDialog dialog_{skin::CPXDialog::kTemplateId, test::kDialogId};
  skin::CPXWindowGroup* group_ = nullptr;
  int index_ = 0;
};

TEST_F(SnapTest, TaskBarAtTheBottom) {
  test::ScopedWorkArea area({0, 0, 1024, 738});
  ASSERT_EQ(index_, 1);
  EXPECT_EQ(Drop(5, 400), QPoint(0, 400));
  EXPECT_EQ(Drop(730, 400), QPoint(724, 400));
  EXPECT_EQ(Drop(400, 560), QPoint(400, 560));  // bottom 760: 22 below the work area
  EXPECT_EQ(Drop(400, 545), QPoint(400, 538));
  EXPECT_EQ(Drop(5, 545), QPoint(0, 538));  // both axes
  EXPECT_EQ(Drop(400, -7), QPoint(400, 0));
  EXPECT_EQ(dialog_.size(), QSize(300, 200));
  EXPECT_EQ(group_->MemberRecord(index_).rect, (skin::PxRect{400, 0, 700, 200}));
}

TEST_F(SnapTest, TaskBarAtTheLeft) {
  test::ScopedWorkArea area({60, 0, 1024, 768});
  EXPECT_EQ(Drop(5, 300), QPoint(60, 300));  // the left test compares with the screen origin
  EXPECT_EQ(Drop(65, 300), QPoint(65, 300));
  // The right and bottom edges do follow the work area: 1020 is 4 short of 1024 and 760 is 8 short
  // of 768, so both axes snap.
  EXPECT_EQ(Drop(720, 560), QPoint(724, 568));
}

// The distance has to be below 12 on either side of an edge: 12 stays where it was dropped, 11
// snaps to 0.
TEST_F(SnapTest, ExactlyTheSnapDistanceDoesNotSnap) {
  test::ScopedWorkArea area({0, 0, 1024, 738});
  EXPECT_EQ(Drop(12, 400), QPoint(12, 400));
  EXPECT_EQ(Drop(-12, 400), QPoint(-12, 400));
  EXPECT_EQ(Drop(1024 - 12 - 300, 400), QPoint(712, 400));
  EXPECT_EQ(Drop(1024 + 12 - 300, 400), QPoint(736, 400));
  EXPECT_EQ(Drop(400, 738 - 12 - 200), QPoint(400, 526));
  EXPECT_EQ(Drop(11, 400), QPoint(0, 400));
}

TEST_F(SnapTest, DraggingAMemberSnaps) {
  test::ScopedWorkArea area({0, 0, 1024, 738});
  dialog_.CreateModeless();
  dialog_.SelectPage(0);
  dialog_.SelectMode(1);
  dialog_.MoveWindow(100, 100, 200, 120);
  // The group keeps its own rectangle for a member, so it gets the same one as the window before
  // the drag starts.
  group_->Move(index_, 100, 100, 200, 120);
  QTest::mousePress(&dialog_, Qt::LeftButton, {}, QPoint(10, 10));
  test::SendMove(&dialog_, QPoint(10 - 95, 10), Qt::LeftButton);  // left edge to x = 5
  QTest::mouseRelease(&dialog_, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(dialog_.pos(), QPoint(0, 100));
}

}  // namespace
}  // namespace vxt::test
