#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <memory>

#include <QIcon>
#include <QKeySequence>

#include "cpl/AboutPage.h"
#include "cpl/ApiMessageWindow.h"
#include "cpl/DescriptorWatch.h"
#include "cpl/KaraokePage.h"
#include "cpl/MixerPage.h"
#include "cpl/TrayIcon.h"
#include "cpl/objects/ControlIds.h"
#include "mixer/ConsoleMixer.h"
#include "skin/controls/Button.h"
#include "skin/controls/CheckBox.h"
#include "skin/controls/ComboBox.h"
#include "skin/controls/Dialog.h"
#include "skin/controls/NoticeLine.h"
#include "skin/controls/RadioButton.h"
#include "skin/controls/Slider.h"
#include "skin/controls/Static.h"

class QMenu;
class QTimer;

namespace vxt::cpl {

// The control panel's only window: the skinned dialog with the karaoke, mixer and about
// pages, a client of the device API under message 0x500, the owner of the console's
// mixer and of the tray icon. Closing it only hides it; the program ends from the tray
// menu or on message 0x4A4.
class CMainDlg : public skin::CPXDialog {
 public:
  // Command ids of the tray menu.
  static constexpr uint32_t kMenuShow = 0x4001;
  static constexpr uint32_t kMenuWebUpdate = 0x4003;
  static constexpr uint32_t kMenuExit = 0x4010;
  static constexpr uint32_t kTrayIconId = 1;
  // Ends the program from the window and from its menu.
  static constexpr QKeyCombination kExitKey{Qt::ControlModifier, Qt::Key_Q};

  explicit CMainDlg(int32_t skinObjectId, QWidget* parent = nullptr);
  ~CMainDlg() override;

  // While set (and once the run has ended), the window stays hidden whenever something
  // would show it.
  void SetHidden(bool hidden) { hidden_ = hidden; }
  bool Hidden() const { return hidden_; }
  // The run shows the window minimised.
  void StartMinimised() { startMinimised_ = true; }
  // Creates the window's message window and starts opening the device API for it and the
  // console's mixer. Opening finds the console's device and card and starts the library's
  // event thread, which takes as long as the skin load: started first, it runs meanwhile.
  // The window's initialisation starts it otherwise, and waits for it before it shows
  // what the console holds.
  void StartOpeningDeviceApi();
  // Initialises the window and runs it until it is closed; the dialog's result.
  int RunModal();

  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void setVisible(bool visible) override;
  void done(int result) override;

  // What the page and the tests look at.
  bool Present() const { return present_; }
  // The console's effect settings could be read at the last look.
  bool EffectsAvailable() const { return effectsReadable_; }
  uint32_t ClientIndex() const { return clientIndex_; }
  VXTHWND MessageWindow() const { return messageWindow_.Handle(); }
  const CTrayIcon& TrayIcon() const { return tray_; }
  const MixerPage& Mixer() const { return mixerPage_; }
  const AboutInfo& About() const { return about_; }
  // The tray icon's menu (and, without a notification area, the window's own).
  QMenu& TrayMenu() const { return *trayMenu_; }

 protected:
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CreateButtons();
  void CreateSliders();
  void CreateChecksAndRadios();
  void CreateStatics();
  void CreateComboBox();
  void ConnectPages();
  void FillAboutPage();
  void OpenDeviceApi();

  void OnTab(int page);
  void OnApiNotify(uintptr_t code);
  void ShowNotice(int32_t message);
  void OnTrayNotify(intptr_t mouseMessage);
  void OnMixerChange();
  void ApplyEnableRule();
  void OpenMixer();
  // The mixer's device, which any thread may open; its change notifications, which Qt's
  // event loop watches.
  void OpenMixerDevice();
  void WatchMixer();
  void CloseMixer();
  void ShowPanel();
  // Esc and the close button: hidden, or minimised without a notification area.
  void Dismiss();
  void OpenMenuByKey();
  void OnStopSignal();
  void CreateTrayMenu();
  void OnTrayCommand(uint32_t command);
  void AddTrayIcon();
  bool ChangePageByKey(const QKeyEvent& event);
  // The controls made from consecutive ids, reached by their id.
  skin::CPXCheckBox& Check(ControlId id) { return checks_.at(size_t(id - kKaraokeCheck)); }
  skin::CPXRadioButton& Radio(ControlId id) { return radios_.at(size_t(id - kMagicVoiceRadio)); }
  skin::CPXSlider& Effect(ControlId id) { return effects_.at(size_t(id - kEchoSlider)); }
  skin::CPXStatic& KaraokeText(ControlId id) { return karaokeStatics_.at(size_t(id - kMasterLabel)); }
  skin::CPXStatic& AboutText(ControlId id) { return aboutStatics_.at(size_t(id - kProductText)); }

  std::array<skin::CPXButton, 3> tabs_;
  skin::CPXButton close_;
  std::array<skin::CPXButton, 5> mutes_;
  std::array<skin::CPXSlider, MixerControls::kPairs> volumes_;
  std::array<skin::CPXSlider, MixerControls::kPairs> balances_;
  std::array<skin::CPXCheckBox, 6> checks_;
  std::array<skin::CPXRadioButton, 2> radios_;
  std::array<skin::CPXButton, KaraokeControls::kMagicVoices> magicVoices_;
  std::array<skin::CPXSlider, 3> effects_;
  std::array<skin::CPXStatic, 5> karaokeStatics_;
  std::array<skin::CPXStatic, 4> mixerStatics_;
  std::array<skin::CPXStatic, 6> aboutStatics_;
  skin::CPXComboBox source_;
  // Says that the console went or came.
  skin::NoticeLine notice_;
  QTimer* noticeEnd_ = nullptr;

  mixer::ConsoleMixer mixer_;
  MixerPage mixerPage_;
  KaraokePage karaokePage_;
  DescriptorWatch mixerWatch_;
  DescriptorWatch stopWatch_;
  std::unique_ptr<QMenu> trayMenu_;
  CTrayIcon tray_;
  ApiMessageWindow messageWindow_;
  AboutInfo about_;
  QIcon icon_;
  bool hidden_ = false;
  bool startMinimised_ = false;
  bool present_ = false;
  bool effectsReadable_ = true;
  bool ended_ = false;
  uint32_t clientIndex_ = 0;
  // VXT_Open, the mixer's opening and the icon's picture, each on a thread of its own;
  // last, so that they have ended before anything they use goes.
  std::future<VXTRESULT> apiOpening_;
  std::future<void> mixerOpening_;
  std::future<QImage> iconPicture_;
};

}  // namespace vxt::cpl
