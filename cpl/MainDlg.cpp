// Index of this file:
// [SECTION] Life of the dialog
// [SECTION] Creating and connecting the controls
// [SECTION] The about page and the device API
// [SECTION] Messages, tabs and notifications
// [SECTION] The mixer
// [SECTION] Tray icon and menu
// [SECTION] Qt event handlers and keys

#include "cpl/MainDlg.h"

#include <algorithm>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include "cpl/AccessibleNames.h"
#include "cpl/MessageIds.h"
#include "cpl/PanelConstants.h"
#include "cpl/PanelIcon.h"
#include "cpl/WebUpdater.h"
#include "cpl/objects/ControlIds.h"
#include "cpl/strlib/PxStrLib.h"
#include "mixer/MixerBackend.h"
#include "mixer/SystemMixerBackend.h"
#include "platform/process/StopSignals.h"
#include "skin/manager/SkinManager.h"

namespace vxt::cpl {
namespace {

constexpr const char* kFont = "blackFont";
constexpr unsigned kTabFormat = 0x24;     // single line, vertically centred
constexpr unsigned kStaticFormat = 0x25;  // the same, centred
constexpr int kShadePercent = 30;
constexpr int kShadeMode = 2;
constexpr int kTooltipDelay = 500;
// The plug's notice goes after this; the unplug's stays while the console is away.
constexpr int kPluggedNoticeMs = 6000;
constexpr uintptr_t kNotifyDeviceReady = VXT_NOTIFY_DEVICE_READY;
constexpr uintptr_t kNotifyDeviceRemoved = VXT_NOTIFY_DEVICE_REMOVED;

std::string Text(int32_t id) { return PxGetMLString(id); }

template <typename Control>
void CreateAll(Control& controls, int32_t firstId, QWidget* parent) {
  int32_t id = firstId;
  for (auto& control : controls) control.Create(id++, parent);
}

}  // namespace

CMainDlg::CMainDlg(int32_t skinObjectId, QWidget* parent)
    : skin::CPXDialog(kMainTemplateId, skinObjectId, parent),
      notice_(*this, kFont),
      mixer_(mixer::makeSystemMixerBackend(), mixer::ConsoleMixer::Client::ControlPanel),
      mixerPage_(mixer_),
      mixerWatch_([this] { mixer_.HandleEvents(); }),
      stopWatch_([this] { OnStopSignal(); }) {
  SetTitle(kPanelTitle);
  // SIGTERM (as at logout) ends the run like the menu's exit, so the position is saved.
  platform::catchStopSignals();
  stopWatch_.Watch({platform::stopSignalDescriptor()});
  // Reading the picture loads Qt's image format plugins first: it runs meanwhile. The
  // program's own file, wherever it was started from (by its bare name through PATH too):
  // the resources lie beside the installed program.
  iconPicture_ = std::async(std::launch::async, ReadPanelIconPicture,
                            std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()));
}

// [SECTION] Life of the dialog

CMainDlg::~CMainDlg() {
  if (mixerOpening_.valid()) mixerOpening_.wait();
  tray_.Remove();
  CloseMixer();
}

int CMainDlg::RunModal() {
  OnInitDialog();
  if (!ended_) {
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    // Only a mapped window is minimised by every window manager.
    if (startMinimised_) showMinimized();
    if (!ended_) loop.exec();
  }
  return result();
}

bool CMainDlg::OnInitDialog() {
  skin::CPXDialog::OnInitDialog();
  icon_ = MakePanelIcon(iconPicture_.get());
  setWindowIcon(icon_);
  setWindowTitle(kPanelTitle);
  StartOpeningDeviceApi();
  CreateButtons();
  CreateSliders();
  CreateChecksAndRadios();
  CreateStatics();
  CreateComboBox();
  GiveAccessibleNames(*this);
  ConnectPages();
  if (GetSkinManager()) GetSkinManager()->ListChildren(SkinObjectId(), ChildObjects());
  OnTab(0);
  SelectPage(0);
  SelectMode(1);
  JoinGroup(1);
  FillAboutPage();
  CreateTrayMenu();
  OpenDeviceApi();
  return true;
}

// [SECTION] Creating and connecting the controls

void CMainDlg::CreateButtons() {
  CreateAll(tabs_, kTabKaraoke, this);
  for (int i = 0; i < 3; ++i) {
    tabs_[i].SetText("    " + Text(kMsgKaraokeTab + i), kFont, kTabFormat, kShadePercent, kShadeMode);
    tabs_[i].onClick = [this, i] { OnTab(i); };
  }
  close_.Create(kCloseButton, this);
  close_.onClick = [this] { Dismiss(); };
  CreateAll(mutes_, kMasterMute, this);
  for (skin::CPXButton& mute : mutes_) mute.AddTooltip(&mute, Text(kMsgMuteTip), kTooltipDelay);
}

void CMainDlg::CreateSliders() {
  CreateAll(volumes_, kRecordingVolume, this);
  CreateAll(balances_, kRecordingBalance, this);
  for (int i = 0; i < MixerControls::kPairs; ++i) {
    volumes_[i].SetRange(0, 65535);
    balances_[i].SetRange(0, 65535);
  }
}

void CMainDlg::CreateChecksAndRadios() {
  static constexpr MessageId kCaptions[] = {kMsgKaraoke,          kMsgMicEffect,     kMsgPitchShift,
                                            kMsgVoiceAttenuation, kMsgMaskLeftVoice, kMsgRecordSwitch};
  CreateAll(checks_, kKaraokeCheck, this);
  for (size_t i = 0; i < checks_.size(); ++i) {
    checks_[i].SetText(" " + Text(kCaptions[i]), kFont, kShadePercent, kShadeMode);
  }
  Check(kMicEffectCheck).AddTooltip(&Check(kMicEffectCheck), Text(kMsgMicEffectTip), kTooltipDelay);
  Check(kAttenuationCheck).AddTooltip(&Check(kAttenuationCheck), Text(kMsgAttenuationTip), kTooltipDelay);

  for (int i = 0; i < 2; ++i) {
    radios_[i].Create(kMagicVoiceRadio + i, this, 0);
    radios_[i].SetText(" " + Text(kMsgMagicVoice + i), kFont, kShadePercent, kShadeMode);
  }
  Radio(kMagicVoiceRadio).AddTooltip(&Radio(kMagicVoiceRadio), Text(kMsgMagicVoiceTip), kTooltipDelay);

  // The skin validates them as radio buttons; here they are push buttons.
  CreateAll(magicVoices_, kStandardVoice, this);
  for (int i = 0; i < KaraokeControls::kMagicVoices; ++i) {
    magicVoices_[i].AddTooltip(&magicVoices_[i], Text(kMsgStandardVoiceTip + i), kTooltipDelay);
  }

  CreateAll(effects_, kEchoSlider, this);
  Effect(kEchoSlider).SetRange(VXT_ECHO_REVERB_MIN, VXT_ECHO_REVERB_MAX);
  Effect(kPitchSlider).SetRange(VXT_PITCH_SHIFT_MIN, VXT_PITCH_SHIFT_MAX);
  Effect(kAttenuationSlider).SetRange(VXT_VOICE_ATTENUATION_MIN, VXT_VOICE_ATTENUATION_MAX);
}

void CMainDlg::CreateStatics() {
  const auto create = [this](auto& statics, int32_t firstId) {
    int32_t id = firstId;
    for (skin::CPXStatic& text : statics) text.Create(id++, this, kFont, kStaticFormat, kShadePercent, kShadeMode);
  };
  create(karaokeStatics_, kMasterLabel);
  create(mixerStatics_, kWaveLabel);
  create(aboutStatics_, kProductText);
  KaraokeText(kMasterLabel).SetText(Text(kMsgMasterLabel));
  KaraokeText(kRecordLabel).SetText(Text(kMsgRecordLabel));
  KaraokeText(kEchoText).SetText("0");
  KaraokeText(kPitchText).SetText("0");
  KaraokeText(kAttenuationText).SetText("0 %");
  static constexpr MessageId kMixerLabels[] = {kMsgWave, kMsgMicrophone, kMsgLineIn, kMsgMidi};
  for (size_t i = 0; i < mixerStatics_.size(); ++i) mixerStatics_[i].SetText(Text(kMixerLabels[i]));
  AboutText(kProductText).SetText("Velmora Voxtrel");
  AboutText(kDeviceText).SetText(Text(kMsgConsoleKind));
}

void CMainDlg::CreateComboBox() {
  source_.Create(kSourceBox, this, kSourceList, kSourceListScroll, kSourceListUp, kSourceListDown, kMainTemplateId,
                 kFont, "", "", kTabFormat);
  for (int32_t source = 0; source < 3; ++source) source_.AddString(Text(kMsgSourceLineIn + source), false);
  source_.SetSelection(0);
}

void CMainDlg::ConnectPages() {
  KaraokeControls karaoke;
  karaoke.karaoke = &Check(kKaraokeCheck);
  karaoke.micEffect = &Check(kMicEffectCheck);
  karaoke.pitchShift = &Check(kPitchShiftCheck);
  karaoke.attenuation = &Check(kAttenuationCheck);
  karaoke.maskLeftVoice = &Check(kMaskLeftVoiceCheck);
  karaoke.magicVoiceType = &Radio(kMagicVoiceRadio);
  karaoke.echoType = &Radio(kEchoRadio);
  for (int i = 0; i < KaraokeControls::kMagicVoices; ++i) karaoke.magicVoice[i] = &magicVoices_[i];
  karaoke.echoSlider = &Effect(kEchoSlider);
  karaoke.pitchSlider = &Effect(kPitchSlider);
  karaoke.attenuationSlider = &Effect(kAttenuationSlider);
  karaoke.echoText = &KaraokeText(kEchoText);
  karaoke.pitchText = &KaraokeText(kPitchText);
  karaoke.attenuationText = &KaraokeText(kAttenuationText);
  karaokePage_.SetControls(karaoke);

  MixerControls mixer;
  for (int i = 0; i < MixerControls::kPairs; ++i) {
    mixer.volume[i] = &volumes_[i];
    mixer.balance[i] = &balances_[i];
  }
  for (int i = 0; i < MixerControls::kMutes; ++i) mixer.mute[i] = &mutes_[i];
  mixer.recordingSwitch = &Check(kRecordingSwitch);
  mixer.source = &source_;
  mixerPage_.SetControls(mixer);
  // The end of any drag, an effect slider's too, ends the mixer page's wait for its echo.
  for (skin::CPXSlider& slider : effects_) slider.onTrackEnd = [this](int) { mixerPage_.OnDragEnd(); };
}

// [SECTION] The about page and the device API

void CMainDlg::FillAboutPage() {
  about_ = ReadAboutInfo();
  AboutText(kDriverVersionText).SetText(VersionLine(PxGetMLString(kMsgDriverVersion), about_.driverVersion));
  AboutText(kPanelVersionText).SetText(VersionLine(PxGetMLString(kMsgPanelVersion), about_.panelVersion));
  AboutText(kApiVersionText).SetText(VersionLine(PxGetMLString(kMsgLibraryVersion), about_.apiVersion));
  AboutText(kPackageText).SetText(TextLine(PxGetMLString(kMsgPackage), about_.package));
}

void CMainDlg::StartOpeningDeviceApi() {
  if (apiOpening_.valid()) return;
  messageWindow_.Create(kPanelTitle, [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
    SendPxMessage(message, wParam, lParam);
  });
  const VXTHWND window = messageWindow_.Handle();
  apiOpening_ =
      std::async(std::launch::async, [this, window] { return VXT_Open(window, WM_VXT_NOTIFY, &clientIndex_); });
  // A console that is not there has no card either; should the card be found all the
  // same, it is closed once the API has said so.
  mixerOpening_ = std::async(std::launch::async, [this] { OpenMixerDevice(); });
}

void CMainDlg::OpenDeviceApi() {
  const VXTRESULT opened = apiOpening_.get();
  mixerOpening_.get();
  if (VXT_FAILED(opened)) {
    QMessageBox box(QMessageBox::Critical, kPanelTitle,
                    QString::asprintf("Fail on: VXT_Open(), error code = 0x%.8X", static_cast<uint32_t>(opened)),
                    QMessageBox::Ok, this);
    box.exec();
    done(-1);
  }
  karaokePage_.SetClientIndex(clientIndex_);
  AddTrayIcon();
  // Without a notification area the window is the only way in: it keeps its taskbar button.
  if (CTrayIcon::HostAvailable()) SetToolWindowStyle(this, false);
  present_ = opened != VXT_OK_NO_DEVICE;
  if (present_) {
    WatchMixer();
  } else {
    CloseMixer();
    tray_.Remove();
    hidden_ = true;
  }
  effectsReadable_ = karaokePage_.Refresh(present_);
  mixerPage_.Refresh(present_);
  ApplyEnableRule();
}

void CMainDlg::AddTrayIcon() { tray_.Add(this, kTrayIconId, icon_, kPanelTitle); }

void CMainDlg::ApplyEnableRule() {
  const bool on = present_;
  // The console without a driver for its effect processor: the mixer works, the effects
  // are shown unavailable, and the window's tip says why.
  const bool effects = on && effectsReadable_;
  const auto enable = [](auto& controls, bool enabled) {
    for (auto& control : controls) control.setEnabled(enabled);
  };
  enable(mutes_, on);
  enable(volumes_, on);
  enable(balances_, on);
  enable(checks_, effects);
  enable(radios_, effects);
  enable(magicVoices_, effects);
  enable(effects_, effects);
  enable(karaokeStatics_, on);
  enable(mixerStatics_, on);
  source_.setEnabled(on);
  if (on && !effectsReadable_)
    AddTooltip(this, Text(kMsgEffectsUnavailable), kTooltipDelay);
  else if (Tooltip())
    ActivateTooltip(false);
}

// [SECTION] Messages, tabs and notifications

std::intptr_t CMainDlg::SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_VXT_NOTIFY:
      OnApiNotify(wParam);
      return 0;
    case WM_SHOW_CONTROL_PANEL:
      ShowPanel();
      return 0;
    case WM_VXT_TRAY_NOTIFY:
      OnTrayNotify(lParam);
      return 0;
    case mixer::kMixerLineChange:
    case mixer::kMixerControlChange:
      mixerPage_.OnMixerChange(present_);
      return 0;
    case WM_VXT_CLOSE_PANEL:
      reject();
      return 0;
    default:
      return skin::CPXDialog::SendPxMessage(message, wParam, lParam);
  }
}

void CMainDlg::OnTab(int page) {
  for (int i = 0; i < 3; ++i) {
    tabs_[i].SetValue(i == page ? 0 : 1);
    tabs_[i].setEnabled(true);
  }
  SelectPage(page);
}

void CMainDlg::OnApiNotify(uintptr_t code) {
  if (code == kNotifyDeviceReady) {
    AddTrayIcon();
    present_ = true;
    OpenMixer();
    // What the console holds: a panel started without it shows nothing real yet.
    effectsReadable_ = karaokePage_.Refresh(present_);
    mixerPage_.Refresh(present_);
    ApplyEnableRule();
    ShowNotice(kMsgPluggedNotice);
  } else if (code == kNotifyDeviceRemoved) {
    tray_.Remove();
    present_ = false;
    CloseMixer();
    // The greyed controls keep what the console last held: none shows a value it never had.
    ApplyEnableRule();
    ShowNotice(kMsgUnpluggedNotice);
  } else if (code >= VXT_NOTIFY_KARAOKE_EFFECT && code <= VXT_NOTIFY_MASK_LEFT_VOICE) {
    const bool readable = karaokePage_.Refresh(present_);
    if (readable != effectsReadable_) {
      effectsReadable_ = readable;
      ApplyEnableRule();
    }
  }
}

void CMainDlg::ShowNotice(int32_t message) {
  if (!noticeEnd_) {
    noticeEnd_ = new QTimer(this);
    noticeEnd_->setSingleShot(true);
    connect(noticeEnd_, &QTimer::timeout, &notice_, &QWidget::hide);
  }
  notice_.Show(Text(message));
  if (message == kMsgPluggedNotice) {
    noticeEnd_->start(kPluggedNoticeMs);
  } else {
    noticeEnd_->stop();
  }
}

// [SECTION] The mixer

void CMainDlg::OpenMixer() {
  OpenMixerDevice();
  WatchMixer();
}

void CMainDlg::OpenMixerDevice() {
  mixerPage_.Open(
      [this](uint32_t message, uintptr_t wParam, intptr_t lParam) { SendPxMessage(message, wParam, lParam); });
}

void CMainDlg::WatchMixer() { mixerWatch_.Watch(mixer_.PollDescriptors()); }

void CMainDlg::CloseMixer() {
  mixerWatch_.Watch({});
  mixerPage_.Close();
}

// [SECTION] Tray icon and menu

void CMainDlg::ShowPanel() {
  hidden_ = false;
  showNormal();
  raise();
  activateWindow();
  setFocus();
}

void CMainDlg::OnTrayNotify(intptr_t mouseMessage) {
  if (mouseMessage == kTrayLeftButtonDown) {
    ShowPanel();
  } else if (mouseMessage == kTrayRightButtonDown && isVisible()) {
    // In front, so that the menu the desktop opens closes on a click elsewhere.
    activateWindow();
  }
}

void CMainDlg::CreateTrayMenu() {
  trayMenu_ = std::make_unique<QMenu>();
  trayMenu_->addAction(PxGetMLString(kMsgMenuShow))->setData(kMenuShow);
  trayMenu_->addSeparator();
  trayMenu_->addAction(PxGetMLString(kMsgMenuUpdate))->setData(kMenuWebUpdate);
  trayMenu_->addSeparator();
  QAction* exit = trayMenu_->addAction(PxGetMLString(kMsgMenuExit));
  exit->setData(kMenuExit);
  exit->setShortcut(kExitKey);
  // Queued: the exit ends the run, and the menu's own handler must return first.
  connect(
      trayMenu_.get(), &QMenu::triggered, this,
      [this](const QAction* chosen) { OnTrayCommand(chosen->data().toUInt()); }, Qt::QueuedConnection);
  tray_.SetMenu(trayMenu_.get());
}

void CMainDlg::OnTrayCommand(uint32_t command) {
  switch (command) {
    case kMenuShow:
      ShowPanel();
      break;
    case kMenuWebUpdate:
      StartWebUpdater();
      break;
    case kMenuExit:
      reject();
      break;
    default:
      break;
  }
}

// [SECTION] Qt event handlers and keys

void CMainDlg::contextMenuEvent(QContextMenuEvent* event) {
  // Without a notification area the tray menu is the window's own; from the keyboard it
  // always is.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    OpenMenuByKey();
  } else if (!CTrayIcon::HostAvailable()) {
    trayMenu_->popup(event->globalPos());
  }
}

// At the control that has the keyboard, its first item chosen, so that the arrows and
// Return work it at once.
void CMainDlg::OpenMenuByKey() {
  const QWidget* at = focusWidget() ? focusWidget() : this;
  trayMenu_->popup(at->mapToGlobal(at->rect().center()));
  trayMenu_->setActiveAction(trayMenu_->actions().value(0));
}

void CMainDlg::Dismiss() {
  // Without a notification area a hidden window could not be found again.
  if (CTrayIcon::HostAvailable()) {
    hide();
  } else {
    showMinimized();
  }
}

void CMainDlg::OnStopSignal() {
  stopWatch_.Watch({});
  reject();
}

void CMainDlg::setVisible(bool visible) {
  // An ended run is a destroyed window: nothing shows it again.
  skin::CPXDialog::setVisible(visible && !hidden_ && !ended_);
}

void CMainDlg::done(int result) {
  // The end of the run is the end of the window: its icon goes with it.
  ended_ = true;
  tray_.Remove();
  skin::CPXDialog::done(result);
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool altF4 = key == Qt::Key_F4 && (modifiers & Qt::AltModifier);
  event->accept();
  if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
    OpenMenuByKey();
  } else if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    Dismiss();
  } else if (QKeyCombination(modifiers, Qt::Key(key)) == kExitKey) {
    reject();
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter || altF4 || key == Qt::Key_Escape) {
    // Neither closes the window.
  } else if (!ChangePageByKey(*event)) {
    skin::CPXDialog::keyPressEvent(event);
  }
}

// Ctrl+Tab and Ctrl+Page Down go to the next page, Ctrl+Shift+Tab and Ctrl+Page Up to the
// previous one, as in a desktop dialog's tabs; on a focused tab the arrows do the same.
// Each is a click on the page's tab, which keeps the keyboard.
bool CMainDlg::ChangePageByKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool control = event.modifiers() & Qt::ControlModifier;
  const bool onTab = std::find_if(tabs_.begin(), tabs_.end(),
                                  [](const skin::CPXButton& tab) { return tab.hasFocus(); }) != tabs_.end();
  int step = 0;
  if (control && (key == Qt::Key_Tab || key == Qt::Key_PageDown)) step = 1;
  if (control && (key == Qt::Key_Backtab || key == Qt::Key_PageUp)) step = -1;
  if (onTab && !control && (key == Qt::Key_Right || key == Qt::Key_Down)) step = 1;
  if (onTab && !control && (key == Qt::Key_Left || key == Qt::Key_Up)) step = -1;
  if (step == 0) return false;
  const int count = int(tabs_.size());
  skin::CPXButton& tab = tabs_[size_t((std::max(Page(), 0) + step + count) % count)];
  tab.Click();
  tab.setFocus(Qt::TabFocusReason);
  return true;
}

void CMainDlg::closeEvent(QCloseEvent* event) {
  // Closing from outside (Alt+F4 through the window manager) is refused like the keys;
  // the program ends from the tray menu or on message 0x4A4.
  event->ignore();
}

}  // namespace vxt::cpl
