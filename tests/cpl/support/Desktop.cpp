/*
 * Builds a private X desktop out of child programs and drives it through command-line tools. Start
 * brings up the server, then the tray, then the window manager; the display number the server
 * reports goes into Environment(), which Launch and Run hand to the programs they start. The
 * queries run a tool and parse its printed text, so they need a successful Start. Input goes
 * through xdotool, and pictures taken with Shot can be compared with LooksAlike.
 */
#include "cpl/support/Desktop.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

namespace vxt::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Asks every 50 ms and once more after the deadline, so a condition that came true during the last
// sleep still counts. The time `ready` itself takes is not cut short, and it often runs a tool.
template <typename Ready>
bool Poll(Ready ready, milliseconds timeout = seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return ready();
}

}  // namespace

// Goes through the PATH folders in order and takes the first executable match; without PATH it
// looks in /usr/bin and then /bin.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

Desktop::~Desktop() { Stop(); }

// The X clients are let go before the server they are connected to. A second call finds empty
// pointers and does nothing.
void Desktop::Stop() {
  tray_.reset();
  windowManager_.reset();
  server_.reset();
}

std::string Desktop::Start(const Options& options) {
  // Checked before anything is launched, so a missing tool leaves no half-built desktop behind.
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import"}) {
    if (FindProgram(tool).empty()) return tool;
  }
  if (options.tray && FindProgram("trayer").empty()) return "trayer";
  // With -displayfd 1 Xvfb picks a free display number itself and prints it on its standard output
  // once it accepts connections, so desktops running side by side do not collide.
  server_ = std::make_unique<ChildProgram>(std::vector<std::string>{FindProgram("Xvfb"), "-displayfd", "1", "-nolisten",
                                                                    "tcp", "-screen", "0",
                                                                    "1280x800x" + std::to_string(options.depth)});
  // The line holds the bare number: "7" becomes the display ":7". Launch and Run are of use from
  // here on, since their environment contains it.
  const auto number = server_->readLine(seconds(30));
  if (!number) return "failed: Xvfb did not start";
  display_ = ":" + *number;
  // The tray first: a window manager that is still starting may leave a new dock unmapped.
  // Now and then a trayer never maps its dock; another one does.
  for (int attempt = 0; options.tray && attempt < 3 && (!tray_ || Windows("trayer", true).empty()); ++attempt) {
    // At the right edge of a 1280 pixel screen a width of 100 puts the tray at x = 1180 and up, 24
    // pixels high. TrayIcon relies on these numbers, so change them together.
    tray_ = Launch("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100", "--height",
                              "24", "--SetDockType", "true"});
    // Up to three attempts of five seconds each; a dock that shows up ends the loop early.
    Poll([&] { return !Windows("trayer", true).empty(); }, seconds(5));
  }
  if (options.tray && Windows("trayer", true).empty()) return "failed: no trayer on the screen";
  windowManager_ = Launch("openbox", {});
  // A window manager that follows the EWMH standard sets this property on the root window, which
  // tells that it has taken over the screen and not just that its process runs.
  if (!Poll([&] { return Property("-root", "_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; })) {
    return "failed: openbox did not start";
  }
  return {};
}

std::unique_ptr<ChildProgram> Desktop::Launch(const std::string& program,
                                              const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{FindProgram(program)};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return std::make_unique<ChildProgram>(argv, Environment());
}

// The platform is named so that Qt programs draw on this X server even if the test process itself
// runs offscreen.
std::vector<std::string> Desktop::Environment() const { return {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}; }

// Blocks until the tool ends, for at most 30 seconds. `arguments` must not be empty, as its first
// entry names the program.
ProgramOutput Desktop::Run(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{FindProgram(arguments.front())};
  argv.insert(argv.end(), arguments.begin() + 1, arguments.end());
  return runProgram(argv, seconds(30), Environment());
}

void Desktop::Xdotool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Run(argv);
}

std::vector<std::string> Desktop::Windows(const std::string& name, bool byClass) const {
  const ProgramOutput found =
      Run({"xdotool", "search", "--onlyvisible", byClass ? "--class" : "--name", byClass ? name : "^" + name + "$"});
  std::vector<std::string> windows;
  std::istringstream ids(found.out);
  for (std::string id; ids >> id;) windows.push_back(id);
  return windows;
}

// Gives the first match, or an empty string after Poll's 20 seconds.
std::string Desktop::WaitForWindow(const std::string& title) const {
  std::string window;
  Poll([&] {
    const auto windows = Windows(title);
    if (!windows.empty()) window = windows.front();
    return !window.empty();
  });
  return window;
}

QRect Desktop::Geometry(const std::string& window) const {
  // xwininfo's absolute corner is the window's own, inside any frame of the window manager.
  const ProgramOutput shape = Run({"xwininfo", "-id", window});
  std::map<std::string, int> values;
  std::istringstream lines(shape.out);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // For "  Width: 300" the name starts at 2 and the colon is at 7, so five characters, "Width",
    // become the key and 300 the value.
    const std::string name = line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
    values[name] = std::atoi(line.c_str() + colon + 1);
  }
  // A name that was not printed reads as 0, so a window that is gone yields an empty rectangle.
  return {values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"]};
}

std::string Desktop::Property(const std::string& window, const std::string& name) const {
  const ProgramOutput out = window == "-root" ? Run({"xprop", "-root", name}) : Run({"xprop", "-id", window, name});
  // xprop words it differently when this window lacks the property and when the X server does not
  // know the name at all; both become the empty string.
  return out.out.find("not found") != std::string::npos || out.out.find("no such atom") != std::string::npos
             ? std::string()
             : out.out;
}

QImage Desktop::Shot(const QRect& area) const {
  const std::string crop = std::to_string(area.width()) + "x" + std::to_string(area.height()) + "+" +
                           std::to_string(area.x()) + "+" + std::to_string(area.y());
  // The crop has the form WIDTHxHEIGHT+X+Y, such as 24x24+1180+0, and "png:-" sends the picture to
  // standard output.
  const ProgramOutput shot = Run({"import", "-window", "root", "-crop", crop, "png:-"});
  // One common format lets pictures be compared pixel by pixel whatever the screen's depth. Output
  // that is no PNG gives a null image, which LooksAlike refuses.
  return QImage::fromData(QByteArray::fromStdString(shot.out), "PNG").convertToFormat(QImage::Format_RGB32);
}

QPoint Desktop::TrayIcon(const std::string& windowClass) const {
  for (const std::string& window : Windows(windowClass, true)) {
    const QRect shape = Geometry(window);
    // Accepts a window that starts within the tray's strip (y below 24, x from 1180) and is
    // icon-sized, which rules out the program's larger windows of the same class.
    if (shape.top() < 24 && shape.left() >= 1180 && shape.width() <= 32) return shape.center();
  }
  return {};
}

void Desktop::Click(QPoint at, int button) const {
  // The pointer arrives, rests, then presses, as a hand does.
  Xdotool({"mousemove", std::to_string(at.x() - 2), std::to_string(at.y())});
  std::this_thread::sleep_for(milliseconds(100));
  // Coming from two pixels to the left makes this a real movement even if the pointer already
  // stood on the spot.
  Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
  std::this_thread::sleep_for(milliseconds(100));
  Xdotool({"click", std::to_string(button)});
}

void Desktop::Key(const std::string& key) const { Xdotool({"key", key}); }

bool LooksAlike(const QImage& a, const QImage& b, int tolerance, double share) {
  if (a.size() != b.size() || a.isNull()) return false;
  int unlike = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // A pixel counts once, however many of its channels are off.
      unlike += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance;
    }
  }
  // For a 24x24 picture and a share of 0.01 the limit is 5.76, so five unlike pixels pass and six
  // do not.
  return unlike <= share * a.width() * a.height();
}

}  // namespace vxt::test
