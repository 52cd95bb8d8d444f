#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "api_e2e/support/ChildProgram.h"

namespace vxt::test {

// An X desktop of its own for one test: Xvfb at a given depth, a window manager (openbox)
// and, when asked, a notification area (trayer), driven and watched with xdotool, xprop and
// import as a user's input and eyes.
class Desktop {
 public:
  struct Options {
    int depth = 24;
    bool tray = true;
  };
  ~Desktop();

  // Empty when it runs; otherwise the missing program (the test is then skipped) or
  // "failed: " and what did not start.
  std::string Start(const Options& options);
  void Stop();
  // What a program started on this desktop adds to its environment.
  std::vector<std::string> Environment() const;

  // A tool of the desktop (xdotool, xprop, ...) run to its end; its output.
  ProgramOutput Run(const std::vector<std::string>& arguments) const;
  void Xdotool(const std::vector<std::string>& arguments) const;
  // The windows of `name` (an exact title, or a class with byClass), shown ones only.
  std::vector<std::string> Windows(const std::string& name, bool byClass = false) const;
  std::string WaitForWindow(const std::string& title) const;
  QRect Geometry(const std::string& window) const;
  // A property as xprop prints it ("" when the window has none).
  std::string Property(const std::string& window, const std::string& name) const;
  // What the screen shows in `area`.
  QImage Shot(const QRect& area) const;
  // The centre of the first icon docked in the notification area (null when none).
  QPoint TrayIcon(const std::string& windowClass) const;

  void Click(QPoint at, int button = 1) const;
  void Key(const std::string& key) const;

 private:
  std::unique_ptr<ChildProgram> Launch(const std::string& program, const std::vector<std::string>& arguments) const;

  std::string display_;
  std::unique_ptr<ChildProgram> server_;
  std::unique_ptr<ChildProgram> windowManager_;
  std::unique_ptr<ChildProgram> tray_;
};

// The full name of a program found through PATH; empty when it is not installed.
std::string FindProgram(const std::string& name);

// Whether two pictures of the same place agree: no channel of more than a small share of
// the pixels differs by more than `tolerance`.
bool LooksAlike(const QImage& a, const QImage& b, int tolerance, double share = 0.01);

}  // namespace vxt::test
