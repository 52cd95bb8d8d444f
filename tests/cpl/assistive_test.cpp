// Index of this file:
// [SECTION] The desktop, the bus, the assistive client and the screen reader

// The window's accessible name, the parent of the controls every page shares.
constexpr const char* kWindow = "Velmora Voxtrel Control Panel";
// [SECTION] What an assistive client reads and does
// [SECTION] The keyboard
// [SECTION] What Orca says

// The program as an assistive client and a keyboard user meet it: its own desktop (Xvfb, a
// window manager), a private session bus with the real AT-SPI registry, a pyatspi client
// reading and driving the panel, and xdotool typing into it. Skipped where those programs
// are not installed.
#include <gtest/gtest.h>
#include <QJsonArray>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "cpl/PanelConstants.h"
#include "cpl/support/Desktop.h"
#include "cpl/support/PanelFixture.h"
#include "cpl/support/TerminalLog.h"

namespace vxt::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kOrca = "/usr/bin/orca";
// The states the tables speak of; focus moves and is looked at on its own.
constexpr const char* kComparedStates[] = {"checked", "selected", "enabled", "showing"};

struct Node {
  std::string states;
  std::string parent;
  bool active = false;  // a window with the keyboard
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The compared states of a "a,b,c" list, in the order of kComparedStates.
std::string Compared(const std::string& states) {
  const std::vector<std::string> listed = Split(states, ',');
  std::string kept;
  for (const char* state : kComparedStates) {
    if (std::find(listed.begin(), listed.end(), state) == listed.end()) continue;
    kept += (kept.empty() ? "" : ",") + std::string(state);
  }
  return kept;
}

// [SECTION] The desktop, the bus, the assistive client and the screen reader

class AssistiveTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "needs dbus-daemon";
    if (::access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0) GTEST_SKIP() << "needs at-spi2-core";
    if (runProgram({kPython, "-c", "import pyatspi"}, seconds(30)).exitCode != 0) {
      GTEST_SKIP() << "needs python3-pyatspi";
    }
    const std::string missing = desktop_.Start({24, false});
    if (!missing.empty()) GTEST_SKIP() << "needs " << missing;
    bus_ = std::make_unique<ChildProgram>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"});
    const auto address = bus_->readLine(seconds(20));
    ASSERT_TRUE(address.has_value()) << "no session bus";
    environment_ = desktop_.Environment();
    environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + *address);
    environment_.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    client_ = std::make_unique<ChildProgram>(std::vector<std::string>{kPython, VXT_ATSPI_CLIENT}, environment_);
    ASSERT_EQ(client_->readLine(seconds(30)), "listening");
    if (withScreenReader_) StartScreenReader();
    if (HasFatalFailure() || IsSkipped()) return;
    std::vector<std::string> panelEnvironment = environment_;
    panelEnvironment.push_back("LSAN_OPTIONS=suppressions=" VXT_LSAN_SUPPRESSIONS);
    panel_ = std::make_unique<ChildProgram>(std::vector<std::string>{VXT_VXTCPL}, panelEnvironment);
    window_ = desktop_.WaitForWindow(cpl::kPanelTitle);
    ASSERT_FALSE(window_.empty());
    ASSERT_EQ(client_->readLine(seconds(30)), "ready");
  }
  void TearDown() override {
    screenReader_.reset();
    speechLog_.reset();
    client_.reset();
    panel_.reset();
    bus_.reset();
    desktop_.Stop();
    PanelFixture::TearDown();
  }

  std::string AskLine(const std::string& command) {
    EXPECT_TRUE(client_->writeLine(command));
    return client_->readLine(seconds(30)).value_or("no answer");
  }
  std::vector<std::string> Ask(const std::string& command) {
    std::vector<std::string> lines;
    EXPECT_TRUE(client_->writeLine(command));
    for (auto line = client_->readLine(seconds(30)); line && *line != "end"; line = client_->readLine(seconds(30))) {
      lines.push_back(*line);
    }
    return lines;
  }
  // "role|name" -> its compared states and its parent's name.
  std::map<std::string, Node> Tree() {
    std::map<std::string, Node> nodes;
    for (const std::string& line : Ask("tree")) {
      const std::vector<std::string> fields = Split(line, '|');
      if (fields.size() != 4) continue;
      const std::vector<std::string> states = Split(fields[2], ',');
      const bool active = std::find(states.begin(), states.end(), "active") != states.end();
      nodes[fields[0] + "|" + fields[1]] = {Compared(fields[2]), fields[3], active};
    }
    return nodes;
  }
  std::string States(const std::string& node) {
    const auto nodes = Tree();
    const auto found = nodes.find(node);
    return found == nodes.end() ? "missing" : found->second.states;
  }
  // Polls the client's events until one equals `wanted` (in any order with the others);
  // the events seen otherwise.
  ::testing::AssertionResult EventSeen(const std::string& wanted) {
    const auto seen = [&] { return std::find(events_.begin(), events_.end(), wanted) != events_.end(); };
    WaitFor(
        [&] {
          for (const std::string& event : Ask("events")) events_.push_back(event);
          return seen();
        },
        seconds(10));
    if (seen()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& event : events_) all += "\n" + event;
    return ::testing::AssertionFailure() << "events:" << all;
  }
  bool DeviceHolds(int group, int index, int32_t value) {
    return waitForState([&](const QJsonObject& s) { return item(s, group, index) == value; }, seconds(10));
  }
  void Key(const std::string& key) const { desktop_.Key(key); }
  // Gives the window the keyboard, as a click on it would.
  bool Activate() {
    return WaitFor(
        [&] {
          desktop_.Xdotool({"windowactivate", "--sync", window_});
          return Tree()["frame|Velmora Voxtrel Control Panel"].active;
        },
        seconds(10));
  }
  // Tab until the node `wanted` has the keyboard; what had it last otherwise.
  ::testing::AssertionResult TabTo(const std::string& wanted) {
    std::string focused;
    for (int i = 0; i < 40; ++i) {
      focused = AskLine("focused");
      if (focused.rfind(wanted + "|", 0) == 0) return ::testing::AssertionSuccess();
      Key("Tab");
      std::this_thread::sleep_for(milliseconds(50));
    }
    return ::testing::AssertionFailure() << "the keyboard stayed at " << focused;
  }

  // Orca on the same bus, before the program starts, its speech written to its debug log
  // only: it finds no speech server, as it is told to start none. The log is a terminal,
  // which it writes line by line.
  void StartScreenReader() {
    if (::access(kOrca, X_OK) != 0) GTEST_SKIP() << "needs orca";
    const std::filesystem::path home = root() / "orca-home";
    std::filesystem::create_directories(home / "prefs");
    speechLog_ = std::make_unique<TerminalLog>();
    ASSERT_FALSE(speechLog_->Path().empty()) << "no pseudo-terminal";
    std::vector<std::string> environment = environment_;
    for (const std::string& variable :
         {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
          "XDG_DATA_HOME=" + (home / "data").string(), std::string("SPEECHD_CMD=/bin/false"),
          "SPEECHD_ADDRESS=unix_socket:" + (home / "speechd.sock").string()}) {
      environment.push_back(variable);
    }
    screenReader_ =
        std::make_unique<ChildProgram>(std::vector<std::string>{kOrca, "--replace", "-u", (home / "prefs").string(),
                                                                "--debug-file", speechLog_->Path()},
                                       environment);
    // Its listeners are registered once its default script has taken them.
    ASSERT_TRUE(WaitFor([&] { return LogHolds("registering listener for: window:destroy"); }, seconds(60)))
        << "Orca did not start";
  }
  bool LogHolds(const std::string& text) const {
    const std::vector<std::string> lines = speechLog_->Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  // What Orca has spoken so far, one utterance a line.
  std::vector<std::string> Spoken() const {
    static const std::string kMark = "SPEECH OUTPUT: '";
    std::vector<std::string> spoken;
    for (const std::string& line : speechLog_->Lines()) {
      const std::size_t at = line.find(kMark);
      if (at == std::string::npos) continue;
      // The utterance, then its voice: "SPEECH OUTPUT: 'Text.' {...}"; the full stops are pauses.
      std::smatch said;
      const std::string rest = line.substr(at + kMark.size());
      if (!std::regex_search(rest, said, std::regex("^(.*?)\\.?\\s*' ?[\\[{]")) || said[1].length() == 0) continue;
      spoken.push_back(said[1]);
    }
    return spoken;
  }
  // Waits until Orca has said each of `wanted` (in this order) after its first `from` utterances.
  ::testing::AssertionResult Says(std::size_t from, const std::vector<std::string>& wanted) {
    const auto heard = [&] {
      const std::vector<std::string> spoken = Spoken();
      std::size_t next = 0;
      for (std::size_t i = from; i < spoken.size() && next < wanted.size(); ++i) {
        if (spoken[i] == wanted[next]) ++next;
      }
      return next == wanted.size();
    };
    if (WaitFor(heard, seconds(10))) return ::testing::AssertionSuccess();
    std::string said;
    const std::vector<std::string> spoken = Spoken();
    for (std::size_t i = from; i < spoken.size(); ++i) said += "\n  " + spoken[i];
    return ::testing::AssertionFailure() << "Orca said:" << said;
  }

  bool withScreenReader_ = false;
  std::unique_ptr<TerminalLog> speechLog_;
  std::unique_ptr<ChildProgram> screenReader_;
  Desktop desktop_;
  std::unique_ptr<ChildProgram> bus_;
  std::unique_ptr<ChildProgram> panel_;
  std::unique_ptr<ChildProgram> client_;
  std::vector<std::string> environment_;
  std::string window_;
  std::vector<std::string> events_;
};

// [SECTION] What an assistive client reads and does

TEST_F(AssistiveTest, AnAssistiveClientReadsEveryControlAndDrivesThePanel) {
  struct Expected {
    const char* node;
    const char* states;
    const char* parent;
  };
  const Expected table[] = {
      {"frame|Velmora Voxtrel Control Panel", "enabled,showing", "vxtcpl"},
      {"page tab|Karaoke", "selected,enabled,showing", kWindow},
      {"page tab|Mixer", "enabled,showing", kWindow},
      {"page tab|About", "enabled,showing", kWindow},
      {"push button|Close", "enabled,showing", kWindow},
      {"panel|Karaoke", "enabled,showing", kWindow},
      {"panel|Mixer", "enabled", kWindow},
      {"panel|About", "enabled", kWindow},
      {"panel|VOICE EFFECT", "enabled,showing", "Karaoke"},
      {"panel|VOICE", "enabled,showing", "Karaoke"},
      {"panel|LEVELS", "enabled,showing", "Karaoke"},
      {"panel|RECORDING", "enabled", "Mixer"},
      {"check box|Master mute", "enabled,showing", "LEVELS"},
      {"slider|Master volume", "enabled,showing", "LEVELS"},
      {"slider|Recording balance", "enabled,showing", "LEVELS"},
      {"check box|Karaoke", "enabled,showing", "VOICE EFFECT"},
      {"check box|Mic effect", "enabled,showing", "VOICE EFFECT"},
      {"check box|Mask left voice", "enabled,showing", "VOICE"},
      {"radio button|Magic voice", "enabled,showing", "VOICE EFFECT"},
      {"radio button|Echo / Reverb", "checked,enabled,showing", "VOICE EFFECT"},
      {"radio button|Standard voice", "checked,enabled,showing", "VOICE EFFECT"},
      {"radio button|Child's voice", "enabled,showing", "VOICE EFFECT"},
      {"slider|Echo / Reverb amount", "enabled,showing", "VOICE EFFECT"},
      {"slider|Voice attenuation amount", "enabled,showing", "VOICE"},
      {"label|Record", "enabled,showing", "LEVELS"},
      {"label|0 %", "enabled,showing", "VOICE"},
      {"combo box|Recording source", "enabled,showing", "LEVELS"},
      {"list item|Microphone", "selected,enabled", ""},
      {"check box|MIDI mute", "enabled", "Mixer"},
      {"slider|Wave balance", "enabled", "Mixer"},
      {"check box|Record switch", "checked,enabled", "RECORDING"},
      {"label|Velmora Voxtrel", "enabled", "About"},
  };
  const auto nodes = Tree();
  for (const Expected& expected : table) {
    SCOPED_TRACE(expected.node);
    const auto found = nodes.find(expected.node);
    ASSERT_NE(found, nodes.end());
    EXPECT_EQ(found->second.states, expected.states);
    if (*expected.parent) {
      EXPECT_EQ(found->second.parent, expected.parent);
    }
  }

  // Values as the user reads them (current, lowest, highest, step): percent, left -100 to
  // right 100, the effects' own; the combo's choice as its text; tooltips as descriptions.
  EXPECT_EQ(AskLine("value slider|Master volume"), "75 0 100 1");
  EXPECT_EQ(AskLine("value slider|Master balance"), "0 -100 100 2");
  EXPECT_EQ(AskLine("value slider|Echo / Reverb amount"), "0 -12 12 1");
  EXPECT_EQ(AskLine("text combo box|Recording source"), "Microphone|0 0");
  EXPECT_EQ(AskLine("describe check box|Mic effect"), "Switch the microphone effect on or off");

  // A value set through the value interface reaches the console at once, on the page
  // shown and on one that is not; a centred balance gives both channels the volume.
  const auto channels = [&](const char* element, int32_t both) {
    return waitForState([&](const QJsonObject& state) {
      const QJsonArray pair = state["mixer"][element].toArray();
      return pair.at(0).toInt() == both && pair.at(1).toInt() == both;
    });
  };
  EXPECT_EQ(AskLine("set slider|Master volume 50"), "ok");
  EXPECT_TRUE(channels("Speaker Playback Volume", 32768));
  EXPECT_EQ(AskLine("do slider|Master volume Increase"), "ok");
  EXPECT_TRUE(channels("Speaker Playback Volume", 32768 + 655));
  EXPECT_EQ(AskLine("set slider|Wave volume 30"), "ok");
  EXPECT_TRUE(channels("PCM Playback Volume", 19661));
  EXPECT_EQ(AskLine("set slider|Echo / Reverb amount 7"), "ok");
  EXPECT_TRUE(DeviceHolds(24, 3, 7 * 65536));
  EXPECT_EQ(AskLine("do radio button|Male voice Toggle"), "ok");
  EXPECT_TRUE(DeviceHolds(24, 4, 3));
  EXPECT_TRUE(EventSeen("object:state-changed:checked|radio button|Standard voice|0"));

  press("mask-left-voice");
  EXPECT_TRUE(EventSeen("object:state-changed:checked|check box|Mask left voice|1"));
  // Another program's change: the slider's value and the read-out's text are announced.
  ASSERT_EQ(vxtctl({"set", "echo-reverb", "-3"}), 0);
  EXPECT_TRUE(EventSeen("object:property-change:accessible-value|slider|Echo / Reverb amount|0"));
  EXPECT_TRUE(EventSeen("object:property-change:accessible-name|label|-3|0"));

  // Without the console the device's controls are disabled; the tabs are not.
  ASSERT_EQ(console({"unplug"}), 0);
  EXPECT_TRUE(WaitFor([&] { return States("check box|Mic effect") == "showing"; }, seconds(10)));
  EXPECT_EQ(States("slider|Echo / Reverb amount"), "showing");
  EXPECT_EQ(States("page tab|Mixer"), "enabled,showing");
  // The window's foot says why, as a notification of the window's own.
  EXPECT_EQ(States("notification|The console was unplugged"), "enabled,showing");
  EXPECT_EQ(Tree()["notification|The console was unplugged"].parent, "Velmora Voxtrel Control Panel");
}

// [SECTION] The keyboard

// Pixels of exactly `colour` in a shot of the screen.
int Coloured(const QImage& shot, QRgb colour) {
  int count = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) count += (shot.pixel(x, y) & 0xFFFFFF) == colour;
  }
  return count;
}

// The stage skin's focus colour, and its accent: the chosen voice's frame and the hover glow.
constexpr QRgb kStageFocus = 0x35D0FF;
constexpr QRgb kStageAccent = 0xFFB000;
int FocusColoured(const QImage& shot) { return Coloured(shot, kStageFocus); }

TEST_F(AssistiveTest, TabSpaceAndTheArrowsWorkThePanel) {
  // The window has the keyboard; no mark shows yet.
  ASSERT_TRUE(Activate());
  // Where the window manager put the window is where an assistive client finds it (the
  // toolkit may learn it a moment after the window is mapped).
  const QPoint placed = desktop_.Geometry(window_).topLeft();
  ASSERT_TRUE(WaitFor(
      [&] {
        int frameX = 0, frameY = 0;
        std::istringstream(AskLine("extents frame|Velmora Voxtrel Control Panel")) >> frameX >> frameY;
        return QPoint(frameX, frameY) == placed;
      },
      seconds(10)));
  int x = 0, y = 0, width = 0, height = 0;
  std::istringstream(AskLine("extents check box|Karaoke")) >> x >> y >> width >> height;
  const QRect around = QRect(x, y, width, height).adjusted(-4, -4, 4, 4);
  const QImage untouched = desktop_.Shot(around);
  EXPECT_EQ(FocusColoured(untouched), 0);

  ASSERT_TRUE(TabTo("check box|Karaoke"));
  // The ring in the skin's colour surrounds it now (box and caption), and the box itself
  // is drawn as before.
  EXPECT_TRUE(WaitFor([&] { return FocusColoured(desktop_.Shot(around)) > 4 * height; }, seconds(5)));
  // Not the amber of a chosen voice or of the hover glow.
  EXPECT_EQ(Coloured(desktop_.Shot(around), kStageAccent), Coloured(untouched, kStageAccent));
  EXPECT_EQ(desktop_.Shot(QRect(x, y, height, height)), untouched.copy(4, 4, height, height));
  Key("space");
  EXPECT_TRUE(DeviceHolds(16, 0, 1));

  // The radio pair is one stop, at its checked member; the arrows choose within it.
  ASSERT_TRUE(TabTo("radio button|Echo / Reverb"));
  Key("Up");
  EXPECT_TRUE(DeviceHolds(24, 1, 1));
  EXPECT_EQ(AskLine("focused"), "radio button|Magic voice|checked,focused,enabled,showing");

  ASSERT_TRUE(TabTo("slider|Echo / Reverb amount"));
  struct Step {
    const char* key;
    int32_t echo;
  };
  for (const Step step : {Step{"Right", 1}, Step{"Right", 2}, Step{"Left", 1}, Step{"End", 12}, Step{"Page_Down", 10},
                          Step{"Home", -12}}) {
    SCOPED_TRACE(step.key);
    Key(step.key);
    EXPECT_TRUE(DeviceHolds(24, 3, step.echo * 65536));
  }

  ASSERT_TRUE(TabTo("combo box|Recording source"));
  Key("Down");
  EXPECT_TRUE(
      waitForState([](const QJsonObject& s) { return s["mixer"]["PCM Capture Source"].toArray().at(0).toInt() == 2; }));
  Key("alt+Down");
  EXPECT_TRUE(WaitFor([&] { return States("list|") == "enabled,showing"; }, seconds(10)));
  Key("Up");
  Key("Return");
  EXPECT_TRUE(
      waitForState([](const QJsonObject& s) { return s["mixer"]["PCM Capture Source"].toArray().at(0).toInt() == 1; }));
  EXPECT_TRUE(WaitFor([&] { return AskLine("focused").rfind("combo box|Recording source|", 0) == 0; }, seconds(10)));

  // Ctrl+Tab and Ctrl+Shift+Tab change pages from anywhere; the new page's tab has the keyboard.
  Key("ctrl+Tab");
  EXPECT_TRUE(WaitFor([&] { return States("page tab|Mixer") == "selected,enabled,showing"; }, seconds(10)));
  EXPECT_EQ(States("panel|Mixer"), "enabled,showing");
  EXPECT_EQ(AskLine("focused"), "page tab|Mixer|selected,focused,enabled,showing");
  Key("ctrl+shift+Tab");
  EXPECT_TRUE(WaitFor([&] { return States("page tab|Karaoke") == "selected,enabled,showing"; }, seconds(10)));

  // Once round the page: its groups one after the other, in the order of their headings.
  const auto nodes = Tree();
  std::vector<std::string> groups;
  for (int i = 0; i < 40; ++i) {
    Key("Tab");
    std::this_thread::sleep_for(milliseconds(50));
    const std::string focused = AskLine("focused");
    if (focused.rfind("page tab|Karaoke|", 0) == 0) break;
    const auto found = nodes.find(focused.substr(0, focused.find('|', focused.find('|') + 1)));
    const std::string group = found == nodes.end() ? "" : found->second.parent;
    if (group == "Karaoke" || group == kWindow || group.empty()) continue;
    if (groups.empty() || groups.back() != group) groups.push_back(group);
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"VOICE EFFECT", "VOICE", "LEVELS"}));
}

// [SECTION] What Orca says

class ScreenReaderTest : public AssistiveTest {
 protected:
  ScreenReaderTest() { withScreenReader_ = true; }
};

TEST_F(ScreenReaderTest, OrcaSpeaksTheStatesAndValuesOfThePanel) {
  ASSERT_TRUE(Activate());
  // Tab onto a control, then a key on it: what Orca says at each.
  struct Move {
    const char* control;
    std::vector<std::string> arriving;
    const char* key;
    std::vector<std::string> after;
  };
  const Move moves[] = {
      {"check box|Master mute", {"Master mute check box not checked"}, "space", {"checked"}},
      {"radio button|Male voice", {"Male voice", "not selected radio button"}, "space", {"selected"}},
      {"combo box|Recording source", {"Recording source combo box", "Microphone"}, "Down", {"Stereo mix"}},
      {"slider|Master volume", {"Master volume slider 75"}, "Right", {"76"}},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.control);
    std::size_t mark = Spoken().size();
    ASSERT_TRUE(TabTo(move.control));
    EXPECT_TRUE(Says(mark, move.arriving));
    mark = Spoken().size();
    Key(move.key);
    EXPECT_TRUE(Says(mark, move.after));
  }
  // The console pulled out and plugged in again: the notice at the window's foot is spoken.
  for (const auto& [command, notice] : {std::pair("unplug", "notification The console was unplugged"),
                                        std::pair("plug", "notification The console is plugged in")}) {
    const std::size_t mark = Spoken().size();
    ASSERT_EQ(console({command}), 0);
    EXPECT_TRUE(Says(mark, {notice})) << command;
  }
}

}  // namespace
}  // namespace vxt::test
