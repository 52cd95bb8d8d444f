// The program itself on an X server (Xvfb), watched as a user sees it: which windows are
// on the screen (xdotool). Skipped where Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <sstream>

#include "cpl/PanelConstants.h"
#include "cpl/support/Desktop.h"
#include "cpl/support/PanelFixture.h"

namespace vxt::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct ScreenWindow {
  std::string id;
  int width = 0;
  int height = 0;
};

class RealDisplayTest : public PanelFixture {
 protected:
  void StartServer(int depth) {
    const std::string xvfb = FindProgram("Xvfb");
    xdotool_ = FindProgram("xdotool");
    if (xvfb.empty() || xdotool_.empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
    server_ = std::make_unique<ChildProgram>(std::vector<std::string>{
        xvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x" + std::to_string(depth)});
    ASSERT_TRUE(server_->started());
    const auto display = server_->readLine(seconds(30));
    ASSERT_TRUE(display.has_value());
    display_ = "DISPLAY=:" + *display;
  }
  std::unique_ptr<ChildProgram> StartPanelProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{VXT_VXTCPL};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProgram>(argv, Environment());
  }
  std::vector<std::string> Environment() const {
    return {display_, "QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" VXT_LSAN_SUPPRESSIONS};
  }

  // The shown windows titled as the control panel (its main window, its message boxes).
  std::vector<ScreenWindow> ShownWindows() {
    const ProgramOutput found =
        runProgram({xdotool_, "search", "--onlyvisible", "--name", std::string("^") + cpl::kPanelTitle + "$"},
                   seconds(30), Environment());
    std::vector<ScreenWindow> windows;
    std::istringstream ids(found.out);
    for (std::string id; ids >> id;) {
      const ProgramOutput shape =
          runProgram({xdotool_, "getwindowgeometry", "--shell", id}, seconds(30), Environment());
      ScreenWindow window{id};
      std::istringstream lines(shape.out);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WIDTH=", 0) == 0) window.width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) window.height = std::stoi(line.substr(7));
      }
      windows.push_back(window);
    }
    return windows;
  }
  bool WaitForShown(size_t count) {
    return WaitFor([&] { return ShownWindows().size() == count; }, seconds(30));
  }
  // The panel program has opened the console: its start is past the device API.
  bool WaitForPanelOnTheConsole() {
    return waitForState([](const QJsonObject& s) { return s["hidReaders"].toInt() == 1; });
  }

  std::string xdotool_;
  std::string display_;
  std::unique_ptr<ChildProgram> server_;
};

// A bare display has no notification area: a hidden window could not be found again, so
// -hide asks for it minimised, which no window manager carries out here (the desktop tests
// see both). A second start finds the first and shows it.
TEST_F(RealDisplayTest, HideInCapitalsOnABareDisplayAndASecondStartShowsIt) {
  StartServer(24);
  auto first = StartPanelProgram({"-HIDE"});
  ASSERT_TRUE(WaitForPanelOnTheConsole());
  Pump(milliseconds(1500));
  EXPECT_LE(ShownWindows().size(), 1u);

  auto second = StartPanelProgram({});
  EXPECT_EQ(second->wait(seconds(30)), 0);
  ASSERT_TRUE(WaitForShown(1));
  const ScreenWindow shown = ShownWindows().front();
  EXPECT_GT(shown.width, 400);  // the skinned page, not a message box
  EXPECT_GT(shown.height, 300);
  EXPECT_FALSE(first->wait(milliseconds(10)).has_value());
}

TEST_F(RealDisplayTest, AnArgumentThatOnlyBeginsWithHideShowsTheWindow) {
  StartServer(24);
  auto panel = StartPanelProgram({"-hidex"});
  ASSERT_TRUE(WaitForShown(1));
  EXPECT_GT(ShownWindows().front().width, 400);
}

TEST_F(RealDisplayTest, AFifteenBitDisplayIsRefusedWithAMessage) {
  StartServer(15);
  auto panel = StartPanelProgram({});
  ASSERT_TRUE(WaitForShown(1));
  const ScreenWindow box = ShownWindows().front();
  EXPECT_LT(box.height, 200);  // the message, not the panel
  // The user answers it (there is no window manager to focus it).
  ASSERT_EQ(runProgram({xdotool_, "windowfocus", box.id}, seconds(30), Environment()).exitCode, 0);
  ASSERT_EQ(runProgram({xdotool_, "key", "Return"}, seconds(30), Environment()).exitCode, 0);
  EXPECT_EQ(panel->wait(seconds(30)), 1);
  EXPECT_EQ(state()["hidReaders"].toInt(), 0);  // it never came to the console
}

}  // namespace
}  // namespace vxt::test
