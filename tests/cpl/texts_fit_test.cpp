// Every text of the panel, in every shipped language and on every default skin, fits the
// control that shows it: each page is drawn and each caption measured with its own font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QFontMetrics>

#include "cpl/PanelConstants.h"
#include "cpl/objects/ControlIds.h"
#include "cpl/strlib/PxStrLib.h"
#include "cpl/support/PanelFixture.h"
#include "skin/controls/Button.h"
#include "skin/controls/CheckBox.h"
#include "skin/controls/Static.h"
#include "skin/manager/SkinManager.h"

namespace vxt::test {
namespace {

// The width a text needs beyond the room it has; 0 when it fits.
int Overflow(const QWidget& control) {
  if (const auto* check = dynamic_cast<const skin::CPXCheckBox*>(&control)) {
    return std::max(0, check->CaptionRect().right - control.width());
  }
  if (const auto* text = dynamic_cast<const skin::CPXStatic*>(&control)) {
    const int needed = QFontMetrics(text->TextFont()).horizontalAdvance(QString::fromStdString(text->Text()));
    return std::max(0, needed - control.width());
  }
  if (const auto* button = dynamic_cast<const skin::CPXButtonBase*>(&control)) {
    const int needed = QFontMetrics(button->TextFont()).horizontalAdvance(QString::fromStdString(button->Text()));
    return std::max(0, needed - control.width());
  }
  return 0;
}

class TextsFitTest : public PanelFixture {
 protected:
  void TearDown() override {
    PanelFixture::TearDown();
    ::unsetenv("LC_ALL");
    GetSkinManager()->SetCurrentSkinFolder(VXT_STAGE_SKIN);
    GetSkinManager()->LoadSkin(VXT_STAGE_SKIN);
  }
  static skin::CPXSkinManager* GetSkinManager() {
    skin::CPXSkinManager* manager = skin::AcquireSkinManager();
    manager->Release();
    return manager;
  }
};

TEST_F(TextsFitTest, EveryTextOfEveryPageFitsInEveryLanguageOnEverySkin) {
  const std::filesystem::path skins = std::filesystem::path(VXT_STAGE_SKIN).parent_path();
  for (const char* skin : {"stage", "daylight"}) {
    const std::string folder = (skins / skin).string();
    GetSkinManager()->SetCurrentSkinFolder(folder);
    ASSERT_TRUE(GetSkinManager()->LoadSkin(folder)) << skin;
    for (const char* language : {"en_GB.UTF-8", "de_DE.UTF-8"}) {
      ::setenv("LC_ALL", language, 1);
      ASSERT_EQ(PxInitStrTools(cpl::kProductKey, cpl::kMessagePathValue), eGetMsgOk);
      cpl::CMainDlg& dlg = StartPanel();
      for (int page = 0; page < 3; ++page) {
        control<skin::CPXButton>(cpl::kTabKaraoke + page).Click();
        dlg.grab();  // captions are laid out as they are drawn
        for (const QWidget* control : dlg.findChildren<QWidget*>()) {
          if (!control->isVisible()) continue;
          EXPECT_EQ(Overflow(*control), 0)
              << skin << " " << language << " page " << page << ": " << control->windowTitle().toStdString() << " ("
              << control->width() << " px)";
        }
      }
      // The about page's fixed line comes from the catalogue too.
      EXPECT_EQ(control<skin::CPXStatic>(cpl::kDeviceText).Text(), PxGetMLString(1125));
      DestroyPanel();
    }
  }
}

}  // namespace
}  // namespace vxt::test
