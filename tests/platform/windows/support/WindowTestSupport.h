#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/support/ForkedChild.h"
#include "platform/windows/MessageWindow.h"

namespace vxt::test {

// A message window of this process; a failure to make it fails the test.
std::unique_ptr<platform::MessageWindow> makeWindow(std::string_view title = {});

// The window with the title once it answers, waiting at most 30 s; 0 when none came.
platform::WindowHandle awaitTitle(const char* title);

// A child process with a titled window that it never reads.
class IdleWindowProcess {
 public:
  explicit IdleWindowProcess(const std::string& title);
  // 0 when the child's window did not come up.
  platform::WindowHandle handle() const { return handle_; }
  bool kill() { return child_.kill(); }

 private:
  Beacon ready_;
  ForkedChild child_;
  platform::WindowHandle handle_ = 0;
};

}  // namespace vxt::test
