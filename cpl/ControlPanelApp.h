#pragma once

#include <QApplication>

namespace vxt::cpl {

// The program's application object. All its work is the instance initialisation: the
// command line, the single-instance check, the display and string-library checks, the
// skin manager with every skin object of the main window, the current skin and the
// modal run of the main window. It always reports failure, so no event loop of its own
// starts: the process ends when the main window's run has ended.
class ControlPanelApp : public QApplication {
 public:
  ControlPanelApp(int& argc, char** argv);

  bool InitInstance();
  // The process's exit status: 0, or 1 when the start ended on an error.
  int ExitCode() const { return exitCode_; }

 private:
  int exitCode_ = 0;
};

// The display check: below 16 bits per pixel the user is told to switch and the start
// ends (false).
bool CheckDisplayDepth(int bitsPerPixel);
// The string library: false after telling the user that the message files failed.
bool InitStringLibrary();

}  // namespace vxt::cpl
