// The main window as a user meets it: the console coming and going, starting hidden,
// the keys and the close button, the tray menu, and a second start of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <thread>

#include "cpl/PanelConstants.h"
#include "cpl/StartOptions.h"
#include "cpl/objects/ControlIds.h"
#include "cpl/strlib/PxStrLib.h"
#include "cpl/support/PanelFixture.h"
#include "platform/registry/Registry.h"

namespace vxt::test {
namespace {

using cpl::CMainDlg;
using cpl::CTrayIcon;
using std::chrono::milliseconds;

// Every control that needs the console, and some that do not.
constexpr int32_t kDeviceControls[] = {
    cpl::kMasterMute,       cpl::kWaveMute,        cpl::kMidiMute,     cpl::kRecordingVolume, cpl::kMidiVolume,
    cpl::kRecordingBalance, cpl::kMidiBalance,     cpl::kKaraokeCheck, cpl::kRecordingSwitch, cpl::kMagicVoiceRadio,
    cpl::kEchoRadio,        cpl::kStandardVoice,   cpl::kChildVoice,   cpl::kEchoSlider,      cpl::kAttenuationSlider,
    cpl::kMasterLabel,      cpl::kAttenuationText, cpl::kWaveLabel,    cpl::kMidiLabel,       cpl::kSourceBox};
constexpr int32_t kAlwaysEnabled[] = {cpl::kTabKaraoke, cpl::kTabMixer, cpl::kTabAbout, cpl::kCloseButton};

class PanelWindowTest : public PanelFixture {
 protected:
  void ExpectDeviceControls(bool enabled) {
    for (int32_t id : kDeviceControls) EXPECT_EQ(window(id)->isEnabled(), enabled) << id;
    for (int32_t id : kAlwaysEnabled) EXPECT_TRUE(window(id)->isEnabled()) << id;
  }
  // Chooses a tray menu item with the keyboard once the menu is open.
  static void ChooseTrayItem(int downs) {
    QTimer::singleShot(50, [downs] {
      QWidget* menu = QApplication::activePopupWidget();
      ASSERT_NE(menu, nullptr);
      for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
  }
};

TEST_F(PanelWindowTest, UnplugDisablesTheDeviceControlsAndPlugBringsThemBack) {
  CMainDlg& dlg = StartPanel();
  ExpectDeviceControls(true);
  EXPECT_TRUE(dlg.TrayIcon().Present());

  ASSERT_EQ(console({"unplug"}), 0);
  ASSERT_TRUE(WaitFor([&] { return !dlg.Present(); }));
  ExpectDeviceControls(false);
  EXPECT_FALSE(dlg.TrayIcon().Present());
  EXPECT_TRUE(dlg.isVisible());

  ASSERT_EQ(console({"plug"}), 0);
  ASSERT_TRUE(WaitFor([&] { return dlg.Present(); }));
  ExpectDeviceControls(true);
  EXPECT_TRUE(dlg.TrayIcon().Present());
}

TEST_F(PanelWindowTest, StartedUnpluggedTheKaraokePageShowsWhatTheConsoleHoldsOnceItIsPluggedIn) {
  ASSERT_EQ(vxtctl({"set", "voice-attenuation", "1"}), 0);
  ASSERT_EQ(vxtctl({"set", "voice-attenuation-value", "60"}), 0);
  ASSERT_EQ(console({"unplug"}), 0);
  CMainDlg& dlg = StartPanel();
  EXPECT_EQ(control<skin::CPXStatic>(cpl::kAttenuationText).Text(), "0 %");
  ASSERT_EQ(console({"plug"}), 0);
  ASSERT_TRUE(WaitFor([&] { return dlg.Present(); }));
  EXPECT_EQ(control<skin::CPXCheckBox>(cpl::kAttenuationCheck).GetValue(), 1);
  EXPECT_EQ(control<skin::CPXStatic>(cpl::kAttenuationText).Text(), "60 %");
  EXPECT_EQ(control<skin::CPXSlider>(cpl::kAttenuationSlider).GetValue(), 60);
}

TEST_F(PanelWindowTest, StartedUnpluggedNothingShowsUntilThePlugIn) {
  ASSERT_EQ(console({"unplug"}), 0);
  CMainDlg& dlg = StartPanel();
  EXPECT_FALSE(dlg.Present());
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_FALSE(dlg.TrayIcon().Present());
  ExpectDeviceControls(false);

  ASSERT_EQ(console({"plug"}), 0);
  ASSERT_TRUE(WaitFor([&] { return dlg.Present(); }));
  EXPECT_TRUE(dlg.TrayIcon().Present());
  EXPECT_FALSE(dlg.isVisible());  // until the user asks for it
  ExpectDeviceControls(true);
  dlg.SendPxMessage(cpl::WM_SHOW_CONTROL_PANEL, 0, 0);
  EXPECT_TRUE(dlg.isVisible());
}

TEST_F(PanelWindowTest, TheHideOptionIsOneWholeArgumentInAnyCase) {
  struct Case {
    std::vector<std::string> arguments;
    bool hide;
  };
  for (const Case& c : {Case{{"vxtcpl", "-HIDE"}, true}, Case{{"vxtcpl", "-hidex"}, false},
                        Case{{"vxtcpl", "-trace", "x", "-Hide"}, true}, Case{{"vxtcpl"}, false}, Case{{"-hide"}, false},
                        Case{{"vxtcpl", "hide"}, false}}) {
    EXPECT_EQ(cpl::ParseStartOptions(c.arguments).hide, c.hide) << c.arguments.back();
  }
  CMainDlg& dlg = StartPanel(true);
  EXPECT_TRUE(dlg.Present());
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(dlg.TrayIcon().Present());
  dlg.show();  // anything else that shows it is overruled while hidden
  EXPECT_FALSE(dlg.isVisible());
  // A double click on the icon acts as its left button down: the window comes.
  emit dlg.TrayIcon().Icon()->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(WaitFor([&] { return dlg.isVisible(); }));
  EXPECT_FALSE(dlg.Hidden());
}

TEST_F(PanelWindowTest, KeysAndCloseRequestsDoNotCloseItAndTheCloseButtonHidesIt) {
  CMainDlg& dlg = StartPanel();
  bool finished = false;
  QObject::connect(&dlg, &QDialog::finished, [&] { finished = true; });
  QTest::keyClick(&dlg, Qt::Key_Return);
  QTest::keyClick(&dlg, Qt::Key_Enter);
  QTest::keyClick(&dlg, Qt::Key_F4, Qt::AltModifier);
  QTest::keyClick(&dlg, Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_FALSE(dlg.close());  // the window manager's close (Alt+F4 on a desktop)
  Pump(milliseconds(50));
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_FALSE(finished);

  // Esc from a control, like the close button, puts the window away where the user finds
  // it again: into the notification area, or minimised to the taskbar without one.
  const auto putAway = [&] { return CTrayIcon::HostAvailable() ? !dlg.isVisible() : dlg.isMinimized(); };
  QTest::keyClick(&control<QWidget>(cpl::kKaraokeCheck), Qt::Key_Escape);
  EXPECT_TRUE(WaitFor(putAway));
  dlg.SendPxMessage(cpl::WM_SHOW_CONTROL_PANEL, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return dlg.isVisible() && !dlg.isMinimized(); }));
  Click(&control<QWidget>(cpl::kCloseButton));
  EXPECT_TRUE(WaitFor(putAway));
  EXPECT_FALSE(finished);
  EXPECT_TRUE(dlg.TrayIcon().Present());
}

TEST_F(PanelWindowTest, TheMenuKeysOpenTheMenuAtTheFocusAndCtrlQEndsTheRun) {
  CMainDlg& dlg = StartPanel();
  QWidget& karaoke = control<QWidget>(cpl::kKaraokeCheck);
  karaoke.setFocus();
  // The exit item shows its key.
  EXPECT_EQ(dlg.TrayMenu().actions().last()->shortcut(), QKeySequence("Ctrl+Q"));
  struct MenuKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const MenuKey menuKey : {MenuKey{Qt::Key_Menu, Qt::NoModifier}, MenuKey{Qt::Key_F10, Qt::ShiftModifier}}) {
    SCOPED_TRACE(menuKey.key);
    QTest::keyClick(&karaoke, menuKey.key, menuKey.modifiers);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == &dlg.TrayMenu(); }));
    EXPECT_TRUE(dlg.TrayMenu().geometry().contains(karaoke.mapToGlobal(karaoke.rect().center())));
    EXPECT_EQ(dlg.TrayMenu().activeAction(), dlg.TrayMenu().actions().first());
    QTest::keyClick(&dlg.TrayMenu(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !dlg.TrayMenu().isVisible(); }));
  }
  EXPECT_TRUE(dlg.isVisible());

  bool finished = false;
  QObject::connect(&dlg, &QDialog::finished, [&] { finished = true; });
  QTest::keyClick(&karaoke, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(WaitFor([&] { return finished; }));
  EXPECT_FALSE(dlg.TrayIcon().Present());
}

TEST_F(PanelWindowTest, TheTrayMenuShowsTheWindowAndItsExitEndsTheRun) {
  CMainDlg& dlg = StartPanel(true);
  // The desktop opens the icon's own menu (a StatusNotifierItem host knows no other).
  ASSERT_EQ(dlg.TrayIcon().Icon()->contextMenu(), &dlg.TrayMenu());
  const auto actions = dlg.TrayMenu().actions();
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[0]->text().toStdString(), PxGetMLString(1130));
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text().toStdString(), PxGetMLString(1131));
  EXPECT_TRUE(actions[3]->isSeparator());
  EXPECT_EQ(actions[4]->text().toStdString(), PxGetMLString(1132));

  // The menu opened while the window is hidden; the first item shows it.
  dlg.SendPxMessage(cpl::WM_VXT_TRAY_NOTIFY, CMainDlg::kTrayIconId, cpl::kTrayRightButtonDown);
  EXPECT_FALSE(dlg.isVisible());
  dlg.TrayMenu().popup(QPoint(10, 10));
  ChooseTrayItem(1);
  EXPECT_TRUE(WaitFor([&] { return dlg.isVisible(); }));
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);

  bool finished = false;
  QObject::connect(&dlg, &QDialog::finished, [&] { finished = true; });
  dlg.TrayMenu().popup(QPoint(10, 10));
  ChooseTrayItem(3);
  EXPECT_TRUE(WaitFor([&] { return finished; }));
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_FALSE(dlg.TrayIcon().Present());
}

TEST_F(PanelWindowTest, ASecondStartShowsTheRunningPanelAndEnds) {
  CMainDlg& dlg = StartPanel(true);
  ChildProgram second({VXT_VXTCPL, "-hide"});
  ASSERT_TRUE(second.started());
  // Its post arrives while this program keeps handling its messages.
  ASSERT_TRUE(WaitFor([&] { return dlg.isVisible(); }));
  EXPECT_EQ(second.wait(std::chrono::seconds(20)), 0);
}

TEST_F(PanelWindowTest, TheProgramEndsOnTheCloseMessage) {
  ChildProgram program({VXT_VXTCPL});
  ASSERT_TRUE(program.started());
  VXTHWND running = 0;
  ASSERT_TRUE(WaitFor([&] { return VXTWIN_Find(cpl::kPanelTitle, &running) == VXT_OK && running != 0; }));
  // Still running a while later: the run lasts until the panel is closed.
  Pump(milliseconds(300));
  EXPECT_FALSE(program.wait(milliseconds(10)).has_value());
  ASSERT_EQ(VXTWIN_Post(running, cpl::WM_VXT_CLOSE_PANEL, 0, 0), VXT_OK);
  EXPECT_EQ(program.wait(std::chrono::seconds(20)), 0);
  EXPECT_NE(VXTWIN_Find(cpl::kPanelTitle, &running), VXT_OK);
}

// The control panel never closes its registration: when the user quits it from the tray
// (which sends it the close message) while another program runs, that program takes the
// console over and keeps receiving its buttons.
TEST_F(PanelWindowTest, QuittingThePanelLeavesTheConsoleToTheOtherProgram) {
  ChildProgram program({VXT_VXTCPL});
  ASSERT_TRUE(program.started());
  VXTHWND running = 0;
  ASSERT_TRUE(WaitFor([&] { return VXTWIN_Find(cpl::kPanelTitle, &running) == VXT_OK && running != 0; }));
  ASSERT_TRUE(waitForDeviceOpened(1));
  StartWatcher();
  ASSERT_EQ(VXTWIN_Post(running, cpl::WM_VXT_CLOSE_PANEL, 0, 0), VXT_OK);
  EXPECT_EQ(program.wait(std::chrono::seconds(20)), 0);
  ASSERT_TRUE(waitForDeviceOpened(2));
  press("pitch-reset");
  std::vector<std::string> lines = WatchedUntil("button 11 (pitch reset)");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "button 11 (pitch reset)");
}

}  // namespace
}  // namespace vxt::test
