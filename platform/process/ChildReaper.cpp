#include "platform/process/ChildReaper.h"

#include "platform/core/QuietThread.h"
#include "platform/process/ProcessHandle.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vxt::platform {

namespace {

constexpr int kPollIntervalMs = 1000;  // only for children without a pidfd

struct Child {
  pid_t pid;
  int pidfd;  // -1: polled
};

// Collects the child if it has ended; true when it is gone (also when someone else,
// such as the program's own SIGCHLD handler, collected it first).
bool collect(const Child& child) {
  siginfo_t info{};
  const int rc = child.pidfd >= 0 ? ::waitid(P_PIDFD, child.pidfd, &info, WEXITED | WNOHANG)
                                  : ::waitid(P_PID, child.pid, &info, WEXITED | WNOHANG);
  if (rc == 0 && info.si_pid == 0) return false;
  if (rc != 0 && errno == EINTR) return false;
  if (child.pidfd >= 0) ::close(child.pidfd);
  return true;
}

class Reaper {
 public:
  static Reaper& instance() {
    static Reaper reaper;
    return reaper;
  }

  void adopt(pid_t pid) {
    UniqueFd handle = openProcessHandle(pid);
    if (!handle && errno == ESRCH) return;  // already collected
    const int pidfd = handle.release();
    std::lock_guard lock(mutex_);
    if (stopping_ || !startLocked()) {
      if (pidfd >= 0) ::close(pidfd);
      return;
    }
    children_.push_back({pid, pidfd});
    wake();
  }

  ~Reaper() {
    if (thread_.joinable()) {
      // In a forked copy of the process the thread does not exist and the mutex may
      // be held by the parent's thread: leave both alone.
      if (owner_.load() != ::getpid()) {
        thread_.detach();
        return;
      }
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      wake();
      thread_.join();
    }
    for (const Child& child : children_)
      if (child.pidfd >= 0) ::close(child.pidfd);
    if (wakeFd_ >= 0) ::close(wakeFd_);
  }

 private:
  Reaper() = default;

  bool startLocked() {
    if (thread_.joinable()) return true;
    if (wakeFd_ < 0) wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;
    // The thread inherits the creator's mask: block everything so that the program's
    // signals are never delivered to this library thread.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      thread_ = startQuietThread([this] { run(); });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    owner_.store(::getpid());
    return thread_.joinable();
  }

  void wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }

  void run() {
    for (;;) {
      std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
      bool polled = false;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        for (const Child& child : children_) {
          if (child.pidfd >= 0)
            fds.push_back({child.pidfd, POLLIN, 0});
          else
            polled = true;
        }
      }
      if (::poll(fds.data(), fds.size(), polled ? kPollIntervalMs : -1) < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollIntervalMs));  // no busy loop
      std::uint64_t count;
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
      std::lock_guard lock(mutex_);
      std::erase_if(children_, collect);
    }
  }

  std::mutex mutex_;
  std::vector<Child> children_;
  std::thread thread_;
  std::atomic<pid_t> owner_{0};
  int wakeFd_ = -1;
  bool stopping_ = false;
};

}  // namespace

void reapInBackground(pid_t child) { Reaper::instance().adopt(child); }

}  // namespace vxt::platform
