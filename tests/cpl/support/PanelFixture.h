#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QString>

#include "api_e2e/support/ChildProgram.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "cpl/MainDlg.h"

class QWidget;

namespace vxt::test {

// Every test gets the virtual console (plugged in), a user hive naming the built stage
// skin and the message catalogues, and the skin manager with the control panel's objects
// and that skin loaded, as the start-up leaves it. The window itself is the real
// CMainDlg, driven in this process; the console's own view and vxtctl tell what reached
// the device and the other programs.
class PanelFixture : public VirtualConsoleFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The main window initialised and shown (unless hidden), as the modal run does it;
  // with readable, once the console's settings can be read.
  cpl::CMainDlg& StartPanel(bool hide = false, bool readable = true);
  cpl::CMainDlg& panel() { return *panel_; }
  void DestroyPanel();

  template <typename Control>
  Control& control(int32_t id) {
    return *dynamic_cast<Control*>(window(id));
  }
  QWidget* window(int32_t id);

  // Lets Qt run until `done` holds.
  static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Keeps Qt running for a while (to see that nothing happens).
  static void Pump(std::chrono::milliseconds time);

  // A click as the pointer makes it: it arrives over the control, presses and releases.
  static void Click(QWidget* control, QPoint at);
  static void Click(QWidget* control);
  // Presses `slider` at `from`, moves through `path` and releases at the last point;
  // `step` runs after the press and after each move.
  static void Drag(
      QWidget* slider, QPoint from, const std::vector<QPoint>& path, const std::function<void()>& step = [] {});

  // A second client of the device API (vxtctl watch) and its notification lines.
  void StartWatcher();
  // The watcher's lines until `count` of them equal `line` (or the time is up).
  std::vector<std::string> WatchedUntil(const std::string& line, int count = 1);
  int vxtctl(const std::vector<std::string>& args, std::string* out = nullptr);

  void setProductText(const std::string& name, const std::string& text);

 private:
  std::unique_ptr<cpl::CMainDlg> panel_;
  std::unique_ptr<ChildProgram> watcher_;
  std::vector<std::string> watched_;
};

// Message boxes that a piece of code shows: each one is recorded and answered with OK.
class MessageBoxRecorder {
 public:
  struct Box {
    QString caption;
    QString text;
    int icon;
  };
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  const std::vector<Box>& boxes() const { return boxes_; }

 private:
  std::vector<Box> boxes_;
  struct Poller;
  std::unique_ptr<Poller> poller_;
};

}  // namespace vxt::test
