#include "cpl/ControlPanelApp.h"

#include <memory>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QScreen>
#include <QThreadPool>

#include "cpl/MainDlg.h"
#include "cpl/PanelConstants.h"
#include "cpl/RegistryString.h"
#include "cpl/StartOptions.h"
#include "cpl/objects/SkinObjectRegistration.h"
#include "cpl/objects/SkinObjectTable.h"
#include "cpl/strlib/PxStrLib.h"
#include "skin/controls/ParserLogWindow.h"
#include "skin/controls/SkinAccessibility.h"
#include "skin/manager/SkinManager.h"
#include "vxtapi.h"

namespace vxt::cpl {
namespace {

constexpr int kPoolThreadExpiry = 1000;  // ms

void ShowStartMessage(QMessageBox::Icon icon, const char* text) {
  QMessageBox box(icon, kPanelTitle, text, QMessageBox::Ok);
  box.exec();
}

// A running panel is brought to the front instead of starting a second one.
bool ShowRunningPanel() {
  VXTHWND running = 0;
  if (VXTWIN_Find(kPanelTitle, &running) != VXT_OK || running == 0) return false;
  VXTWIN_Post(running, WM_SHOW_CONTROL_PANEL, 0, 0);
  return true;
}

int ScreenDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 0;
}

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments()) arguments.push_back(argument.toStdString());
  return arguments;
}

}  // namespace

ControlPanelApp::ControlPanelApp(int& argc, char** argv) : QApplication(argc, argv) {
  // The window hides itself and message boxes come and go while it is hidden; only
  // the end of its run ends the program.
  setQuitOnLastWindowClosed(false);
  // Qt's pool threads (its image conversions use them) retire after 30 s idle by default,
  // which would wake the idle panel once then; they retire while the start settles instead.
  QThreadPool::globalInstance()->setExpiryTimeout(kPoolThreadExpiry);
  skin::InstallSkinAccessibility();
}

bool CheckDisplayDepth(int bitsPerPixel) {
  if (bitsPerPixel >= 16) return true;
  ShowStartMessage(QMessageBox::NoIcon, "Please switch your color settings on your video card to 16 bits or higher.");
  return false;
}

bool InitStringLibrary() {
  if (PxInitStrTools(kProductKey, kMessagePathValue) == eGetMsgOk) return true;
  ShowStartMessage(QMessageBox::Critical, "CPL: Error loading MSG files.");
  return false;
}

bool ControlPanelApp::InitInstance() {
  const StartOptions options = ParseStartOptions(Arguments());
  if (ShowRunningPanel()) return false;
  if (!CheckDisplayDepth(ScreenDepth()) || !InitStringLibrary()) {
    exitCode_ = 1;
    return false;
  }

  auto window = std::make_unique<CMainDlg>(kMainDialog);
  window->StartOpeningDeviceApi();
  const skin::SkinManagerReference manager(skin::AcquireSkinManager());
  manager->SetTitle(kPanelTitle, "");
  manager->SetSkinPaletteFile(kPaletteFileName);
  manager->SetDefaultPaletteFile(kPaletteFileName);
  manager->SetScriptFileName(kScriptFileName);
  skin::CPXParserLogWindow parserLog;
  manager->SetParserLogDialog(&parserLog);
  RegisterSkinObjects(*manager);

  std::string currentSkin, defaultSkin;
  ReadRegistryString(kProductKey, kCurrentSkinValue, currentSkin);
  ReadRegistryString(kProductKey, kDefaultSkinValue, defaultSkin);
  manager->SetDefaultSkinFolder(defaultSkin);
  manager->SetCurrentSkinFolder(currentSkin);
  if (manager->LoadSkin(manager->CurrentSkinFolder())) {
    // Without a notification area only the taskbar would lead to a hidden window.
    if (options.hide && !CTrayIcon::HostAvailable()) {
      window->StartMinimised();
    } else {
      window->SetHidden(options.hide);
    }
    window->RunModal();
  } else {
    exitCode_ = 1;
  }
  manager->SetParserLogDialog(nullptr);
  window.reset();
  return false;
}

}  // namespace vxt::cpl
