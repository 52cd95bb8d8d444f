// The program on a desktop of its own (Xvfb, a window manager, a notification area), used
// with real input events as a user does, and watched through the screen and the window
// manager's properties. Skipped where the desktop's programs are not installed.
//
// Index of this file:
// [SECTION] The desktop and its tray host
// [SECTION] With a notification area
// [SECTION] Without one, and other desktops
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <thread>

#include <QDBusConnection>
#include <QObject>
#include <QScopeGuard>
#include <QStringList>
#include <QThread>

#include "api_e2e/support/ConsoleEnvironment.h"
#include "cpl/PanelConstants.h"
#include "cpl/strlib/PxStrLib.h"
#include "cpl/support/Desktop.h"
#include "cpl/support/PanelFixture.h"

namespace vxt::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// [SECTION] The desktop and its tray host

// Places in the stage skin's main window (560 x 360), relative to its corner.
constexpr QPoint kCloseButton{533, 22};
const QRect kCloseArea{520, 10, 27, 25};
constexpr QPoint kKaraokeCheck{35, 92};
constexpr QPoint kComboArrow{520, 95};
constexpr QPoint kFace{300, 20};
const QRect kCaptions{20, 60, 380, 230};

void Sleep(milliseconds time) { std::this_thread::sleep_for(time); }

// The part of a StatusNotifierItem host that a desktop's tray (an AppIndicator extension,
// a KDE panel) offers on the session bus: items register with it, and it says that a host
// is there to show them. It answers on a thread of its own, so that the test's blocking
// calls to the program never wait on the program's calls to it.
class NotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const {
    std::lock_guard lock(mutex_);
    return items_;
  }

 public slots:
  void RegisterStatusNotifierItem(const QString& service) {
    std::lock_guard lock(mutex_);
    items_.append(service);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 private:
  mutable std::mutex mutex_;
  QStringList items_;
};

class DesktopTest : public PanelFixture {
 protected:
  static void Skip(const std::string& why) { GTEST_SKIP() << why; }
  // False when the test is to end here (skipped or failed).
  bool StartDesktop(const Desktop::Options& options) {
    const std::string missing = desktop_.Start(options);
    if (missing.rfind("failed: ", 0) == 0) {
      ADD_FAILURE() << missing;
      return false;
    }
    if (!missing.empty()) {
      Skip("needs " + missing);
      return false;
    }
    // The pointer rests in a corner, away from every tooltip.
    desktop_.Xdotool({"mousemove", "1", "400"});
    return true;
  }
  std::unique_ptr<ChildProgram> StartProgram(const std::vector<std::string>& arguments = {},
                                             std::vector<std::string> environment = {}) {
    std::vector<std::string> argv{VXT_VXTCPL};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    for (const std::string& entry : desktop_.Environment()) environment.push_back(entry);
    environment.push_back("LSAN_OPTIONS=suppressions=" VXT_LSAN_SUPPRESSIONS);
    return std::make_unique<ChildProgram>(argv, environment);
  }
  // The main window, once it is on the screen and settled.
  std::string MainWindow() {
    const std::string window = desktop_.WaitForWindow(cpl::kPanelTitle);
    Sleep(milliseconds(700));
    return window;
  }
  QPoint At(const std::string& window, QPoint inside) const { return desktop_.Geometry(window).topLeft() + inside; }
  QImage Shot(const std::string& window, QRect inside) const {
    return desktop_.Shot(inside.translated(desktop_.Geometry(window).topLeft()));
  }
  QPoint TrayIcon() const {
    QPoint icon;
    WaitFor([&] { return !(icon = desktop_.TrayIcon("vxtcpl")).isNull(); });
    return icon;
  }
  // The program's shown windows of a window type (_NET_WM_WINDOW_TYPE_...).
  std::vector<std::string> WindowsOfType(const std::string& type) const {
    std::vector<std::string> found;
    for (const std::string& window : desktop_.Windows("vxtcpl", true)) {
      if (desktop_.Property(window, "_NET_WM_WINDOW_TYPE").find(type) != std::string::npos) {
        found.push_back(window);
      }
    }
    return found;
  }
  // A pop-up menu: a shown window of the program that the window manager does not manage,
  // taller than a tooltip.
  bool MenuOpen() const {
    for (const std::string& window : desktop_.Windows("vxtcpl", true)) {
      const bool unmanaged =
          desktop_.Run({"xwininfo", "-id", window}).out.find("Override Redirect State: yes") != std::string::npos;
      if (unmanaged && desktop_.Geometry(window).height() > 40) return true;
    }
    return false;
  }
  // The tray menu's last item, Exit, chosen with the keys.
  void ChooseExit() const {
    ASSERT_TRUE(WaitFor([&] { return MenuOpen(); }, seconds(10)));
    desktop_.Key("Up");
    desktop_.Key("Return");
  }
  void OpenTrayMenu() const { desktop_.Click(TrayIcon(), 3); }
  // Ends the program as its close message does, so that the next start does not find it.
  static void EndProgram(ChildProgram& program) {
    VXTHWND running = 0;
    ASSERT_EQ(VXTWIN_Find(cpl::kPanelTitle, &running), VXT_OK);
    ASSERT_EQ(VXTWIN_Post(running, cpl::WM_VXT_CLOSE_PANEL, 0, 0), VXT_OK);
    EXPECT_EQ(program.wait(seconds(30)), 0);
  }

  Desktop desktop_;
};

// [SECTION] With a notification area

TEST_F(DesktopTest, ExitFromTheTrayMenuEndsCleanlyAndTheWindowReopensWhereItWasLeft) {
  if (!StartDesktop({})) return;
  // Ended from the menu, then as a logout ends it.
  for (const QPoint& placed : {QPoint(301, 157), QPoint(17, 402)}) {
    const bool byMenu = placed.x() > 100;
    auto panel = StartProgram();
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty());
    desktop_.Xdotool({"windowmove", window, std::to_string(placed.x()), std::to_string(placed.y())});
    ASSERT_TRUE(WaitFor([&] { return desktop_.Geometry(window).topLeft() == placed; }));
    if (byMenu) {
      OpenTrayMenu();
      ChooseExit();
    } else {
      panel->terminate();
    }
    EXPECT_EQ(panel->wait(seconds(30)), 0);

    auto again = StartProgram();
    const std::string reopened = MainWindow();
    EXPECT_EQ(desktop_.Geometry(reopened).topLeft(), placed);
    // The console pulled out while the menu is open, then the menu dismissed.
    OpenTrayMenu();
    ASSERT_TRUE(WaitFor([&] { return MenuOpen(); }, seconds(10)));
    ASSERT_EQ(console({"unplug"}), 0);
    Sleep(milliseconds(500));
    desktop_.Key("Escape");
    Sleep(milliseconds(500));
    EXPECT_FALSE(again->wait(milliseconds(10)).has_value());
    ASSERT_EQ(console({"plug"}), 0);
    OpenTrayMenu();
    ChooseExit();
    EXPECT_EQ(again->wait(seconds(30)), 0);
  }
}

TEST_F(DesktopTest, StartedByItsNameItsWindowsStayOffTheTaskbarWithTheInstalledIcon) {
  if (!StartDesktop({})) return;
  const std::string folder = std::filesystem::path(VXT_VXTCPL).parent_path().string();
  std::vector<std::string> environment = {"PATH=" + folder + ":/usr/bin:/bin"};
  for (const std::string& entry : desktop_.Environment()) environment.push_back(entry);
  environment.push_back("LSAN_OPTIONS=suppressions=" VXT_LSAN_SUPPRESSIONS);
  ChildProgram panel({"/bin/sh", "-c", "cd / && exec vxtcpl"}, environment);
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty());
  EXPECT_NE(desktop_.Property(window, "_NET_WM_ICON").find("Icon (64 x 64)"), std::string::npos);

  desktop_.Click(At(window, kComboArrow));
  std::vector<std::string> tools;
  // The panel and its open list.
  ASSERT_TRUE(WaitFor([&] { return (tools = WindowsOfType("_NET_WM_WINDOW_TYPE_UTILITY")).size() == 2; }));
  for (const std::string& tool : tools) {
    EXPECT_NE(desktop_.Property(tool, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos)
        << desktop_.Geometry(tool).width();
  }
}

TEST_F(DesktopTest, HiddenWithTheCloseButtonAndShownFromTheTrayTheButtonIsNotLit) {
  if (!StartDesktop({})) return;
  auto panel = StartProgram();
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty());
  const QImage before = Shot(window, kCloseArea);
  desktop_.Click(At(window, kCloseButton));
  ASSERT_TRUE(WaitFor([&] { return desktop_.Windows(cpl::kPanelTitle).empty(); }));
  desktop_.Click(TrayIcon());
  ASSERT_FALSE(MainWindow().empty());
  EXPECT_TRUE(LooksAlike(before, Shot(window, kCloseArea), 8));
}

TEST_F(DesktopTest, StartedWithHideInCapitalsItWaitsInTheNotificationArea) {
  if (!StartDesktop({})) return;
  auto panel = StartProgram({"-HIDE"});
  const QPoint icon = TrayIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(desktop_.Windows(cpl::kPanelTitle).empty());
  desktop_.Click(icon);
  EXPECT_FALSE(MainWindow().empty());
}

TEST_F(DesktopTest, ARightClickOnTheTrayRightAfterAClickInThePanelOpensTheTrayMenu) {
  if (!StartDesktop({})) return;
  auto panel = StartProgram();
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty());
  const QPoint icon = TrayIcon();
  desktop_.Click(At(window, kKaraokeCheck));
  // The pointer jumps from the panel straight onto the icon and clicks there.
  desktop_.Xdotool({"mousemove", std::to_string(icon.x()), std::to_string(icon.y()), "click", "3"});
  EXPECT_TRUE(WaitFor([&] { return MenuOpen(); }, seconds(5)));
  desktop_.Key("Escape");
}

// Every display depth the start accepts shows the panel as 24 bits do; at 16 bits and twice
// the size no tooltip comes up by itself under a pointer that has not moved.
TEST_F(DesktopTest, SixteenBitsLookAsTwentyFourAndNoTooltipComesByItself) {
  QImage reference;
  for (const int depth : {24, 16}) {
    desktop_.Stop();
    if (!StartDesktop({depth, true})) return;
    auto panel = StartProgram();
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty());
    const QImage shot = Shot(window, kCaptions);
    if (reference.isNull()) reference = shot;
    EXPECT_TRUE(LooksAlike(reference, shot, 8)) << depth << " bits";
    EndProgram(*panel);
  }
  desktop_.Stop();
  if (!StartDesktop({16, true})) return;
  desktop_.Xdotool({"mousemove", "640", "400"});
  auto panel = StartProgram({}, {"QT_SCALE_FACTOR=2"});
  ASSERT_FALSE(MainWindow().empty());
  Sleep(milliseconds(1500));
  EXPECT_TRUE(WindowsOfType("_NET_WM_WINDOW_TYPE_TOOLTIP").empty());
}

// [SECTION] Without one, and other desktops

// Pixel art scales by whole factors only: at 144 dpi (1.5) the skin is drawn twice its size.
TEST_F(DesktopTest, AtOneAndAHalfTheDensityTheSkinIsDoubled) {
  if (!StartDesktop({24, false})) return;
  auto panel = StartProgram({}, {"QT_FONT_DPI=144"});
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(desktop_.Geometry(window).size(), QSize(2 * 560, 2 * 360));
  EndProgram(*panel);
}

TEST_F(DesktopTest, WithoutANotificationAreaTheWindowShowsAndItsOwnMenuEndsTheProgram) {
  if (!StartDesktop({24, false})) return;
  auto panel = StartProgram();
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(desktop_.Property(window, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos);
  // The skin's size, which the window manager is told it cannot change.
  const QRect size = desktop_.Geometry(window);
  const std::string hints = desktop_.Property(window, "WM_NORMAL_HINTS");
  for (const char* hint : {"minimum size", "maximum size"}) {
    EXPECT_NE(
        hints.find(std::string(hint) + ": " + std::to_string(size.width()) + " by " + std::to_string(size.height())),
        std::string::npos)
        << hints;
  }
  desktop_.Click(At(window, kFace), 3);
  ChooseExit();
  EXPECT_EQ(panel->wait(seconds(30)), 0);

  // Started hidden, as the autostart does, it waits minimised on the taskbar.
  auto hidden = StartProgram({"-hide"});
  std::string minimised;
  EXPECT_TRUE(WaitFor([&] {
    std::istringstream ids(
        desktop_.Run({"xdotool", "search", "--name", std::string("^") + cpl::kPanelTitle + "$"}).out);
    for (std::string id; ids >> id;) {
      if (desktop_.Property(id, "WM_STATE").find("Iconic") != std::string::npos) minimised = id;
    }
    return !minimised.empty();
  }));
  EXPECT_NE(desktop_.Property(minimised, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN"), std::string::npos);
  EndProgram(*hidden);
}

// Started without the console (the autostart) and shown once it is plugged in, the karaoke
// page looks as in a panel started with the console there; pulled out, the read-outs grey
// out with the rest.
TEST_F(DesktopTest, PluggedInAfterTheStartThePanelShowsWhatTheConsoleHolds) {
  if (!StartDesktop({})) return;
  ASSERT_EQ(vxtctl({"set", "voice-attenuation", "1"}), 0);
  ASSERT_EQ(vxtctl({"set", "voice-attenuation-value", "60"}), 0);
  const QRect settings{236, 170, 142, 56};  // the attenuation check box, slider and read-out
  const QRect readOut{338, 202, 38, 22};
  QImage reference;
  {
    auto panel = StartProgram();
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty());
    reference = Shot(window, settings);
    EndProgram(*panel);
  }
  ASSERT_EQ(console({"unplug"}), 0);
  auto panel = StartProgram();
  VXTHWND running = 0;
  ASSERT_TRUE(WaitFor([&] { return VXTWIN_Find(cpl::kPanelTitle, &running) == VXT_OK && running != 0; }));
  ASSERT_EQ(console({"plug"}), 0);
  desktop_.Click(TrayIcon());
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty());
  EXPECT_TRUE(LooksAlike(reference, Shot(window, settings), 8));

  const QImage lit = Shot(window, readOut);
  ASSERT_EQ(console({"unplug"}), 0);
  Sleep(milliseconds(1000));
  EXPECT_FALSE(LooksAlike(lit, Shot(window, readOut), 8));
}

// A skin with an error opens the parser log under the window manager: nothing in it is
// chosen until the user chooses (its first line is not lit).
TEST_F(DesktopTest, TheParserLogOpensWithNoLineChosen) {
  if (!StartDesktop({24, false})) return;
  const std::filesystem::path skin = makeTempDir("/tmp/vxt-broken-skin-XXXXXX") / "stage";
  std::filesystem::copy(VXT_STAGE_SKIN, skin, std::filesystem::copy_options::recursive);
  const std::filesystem::path script = skin / "vxt_script.txt";
  std::ifstream in(script);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  text.replace(text.find("volume.SliderType = VERTICAL;"), 29, "volume.SliderType = DIAGONAL;");
  std::ofstream(script) << text;
  setProductText("curSkinPath", skin.string());

  auto panel = StartProgram();
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty());
  ASSERT_LT(desktop_.Geometry(window).width(), 620);  // the log, not the skinned panel
  const QImage firstLine = Shot(window, QRect(450, 33, 100, 10));
  const QImage emptyLines = Shot(window, QRect(450, 120, 100, 10));
  EXPECT_TRUE(LooksAlike(firstLine, emptyLines, 8));
  std::filesystem::remove_all(skin.parent_path());
}

// On a desktop whose tray host speaks StatusNotifierItem the menu is the one the item
// exports (com.canonical.dbusmenu): it holds the three items, and its Exit ends the program.
TEST_F(DesktopTest, AStatusNotifierHostGetsTheTrayMenuAndItsExitEndsTheProgram) {
  if (!StartDesktop({24, false})) return;
  const std::string daemon = FindProgram("dbus-daemon");
  const std::string gdbusProgram = FindProgram("gdbus");
  if (daemon.empty() || gdbusProgram.empty()) GTEST_SKIP() << "needs dbus-daemon and gdbus";
  ChildProgram bus({daemon, "--session", "--nofork", "--print-address=1"});
  const auto address = bus.readLine(seconds(20));
  ASSERT_TRUE(address.has_value());
  QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(*address), "host");
  const auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus("host"); });
  ASSERT_TRUE(connection.isConnected());
  NotifierWatcher watcher;
  QThread host;
  watcher.moveToThread(&host);
  host.start();
  const auto stop = qScopeGuard([&] {
    host.quit();
    host.wait();
  });
  ASSERT_TRUE(connection.registerService("org.kde.StatusNotifierWatcher"));
  ASSERT_TRUE(connection.registerObject("/StatusNotifierWatcher", &watcher,
                                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));

  auto panel = StartProgram({}, {"DBUS_SESSION_BUS_ADDRESS=" + *address});
  ASSERT_TRUE(WaitFor([&] { return !watcher.items().isEmpty(); }));
  const std::string item = watcher.items().front().toStdString();
  // What a host does, with gdbus: the item's menu path, then that menu's layout.
  const auto gdbus = [&](const std::string& path, const std::vector<std::string>& call) {
    std::vector<std::string> argv{gdbusProgram,    "call", "--address", *address,     "--dest", item,
                                  "--object-path", path,   "--method",  call.front(), "--"};
    argv.insert(argv.end(), call.begin() + 1, call.end());
    return runProgram(argv, seconds(20)).out;
  };
  const std::string property =
      gdbus("/StatusNotifierItem", {"org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Menu"});
  std::smatch found;
  ASSERT_TRUE(std::regex_search(property, found, std::regex("objectpath '([^']+)'"))) << property;
  const std::string menu = found[1];
  const std::string layout = gdbus(menu, {"com.canonical.dbusmenu.GetLayout", "0", "-1", "[]"});
  std::vector<std::pair<std::string, std::string>> labels;
  const std::regex entry(R"(\((\d+), \{[^}]*'label': <'([^']*)'>)");
  for (auto it = std::sregex_iterator(layout.begin(), layout.end(), entry); it != std::sregex_iterator(); ++it) {
    labels.emplace_back((*it)[1], (*it)[2]);
  }
  ASSERT_EQ(labels.size(), 3u) << layout;
  EXPECT_EQ(labels[0].second, PxGetMLString(1130));
  EXPECT_EQ(labels[1].second, PxGetMLString(1131));
  EXPECT_EQ(labels[2].second, PxGetMLString(1132));
  gdbus(menu, {"com.canonical.dbusmenu.Event", labels[2].first, "clicked", "<0>", "0"});
  EXPECT_EQ(panel->wait(seconds(30)), 0);
}

}  // namespace
}  // namespace vxt::test

#include "desktop_test.moc"
