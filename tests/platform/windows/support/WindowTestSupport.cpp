#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/windows/WindowTitles.h"

namespace vxt::test {

using namespace std::chrono_literals;

std::unique_ptr<platform::MessageWindow> makeWindow(std::string_view title) {
  std::error_code ec;
  auto window = platform::MessageWindow::create(title, ec);
  EXPECT_TRUE(window) << ec.message();
  return window;
}

platform::WindowHandle awaitTitle(const char* title) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (platform::WindowHandle handle = platform::findWindow(title, ec)) return handle;
    std::this_thread::sleep_for(2ms);
  }
  return 0;
}

IdleWindowProcess::IdleWindowProcess(const std::string& title)
    : child_([this, title] {
        std::error_code ec;
        auto window = platform::MessageWindow::create(title, ec);
        ready_.notify();
        ::pause();
        return 0;
      }) {
  if (ready_.waitFor()) handle_ = awaitTitle(title.c_str());
}

}  // namespace vxt::test
