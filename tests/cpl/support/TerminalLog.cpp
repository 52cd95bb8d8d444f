/*
 * Opens a pseudo-terminal pair and lets a thread poll its master side and cut what arrives into
 * lines, which Lines() copies out under a mutex.
 */
#include "cpl/support/TerminalLog.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace vxt::test {

TerminalLog::TerminalLog() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
  const char* name = ::ptsname(master_);
  if (!name) return;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios mode{};
  if (slave_ < 0 || ::tcgetattr(slave_, &mode) != 0) return;
  ::cfmakeraw(&mode);
  if (::tcsetattr(slave_, TCSANOW, &mode) != 0) return;
  // Set after the last step that can fail, so a non-empty path means that the terminal is ready
  // and being read.
  path_ = name;
  reader_ = std::thread([this] { Read(); });
}

TerminalLog::~TerminalLog() {
  stop_ = true;
  // The reader looks at stop_ at least every 100 ms, the poll timeout; the descriptors are closed
  // after it has ended.
  if (reader_.joinable()) reader_.join();
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

std::vector<std::string> TerminalLog::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void TerminalLog::Read() {
  char buffer[4096];
  while (!stop_) {
    pollfd readable{master_, POLLIN, 0};
    if (::poll(&readable, 1, 100) <= 0) continue;
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        // Text without its line end waits in partial_ across reads: "ab\ncd" stores "ab" and keeps
        // "cd".
        lines_.push_back(std::move(partial_));
        partial_.clear();
      } else {
        partial_ += buffer[i];
      }
    }
  }
}

}  // namespace vxt::test
