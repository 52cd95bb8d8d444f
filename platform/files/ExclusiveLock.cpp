#include "platform/files/ExclusiveLock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vxt::platform {

namespace {

using Clock = std::chrono::steady_clock;

// The longest sleep between two tries, should a release go unseen.
constexpr std::chrono::milliseconds kLongestPause{10};

std::error_code lastError() { return {errno, std::system_category()}; }

// A watch that wakes the waiter when a holder closes the lock file, which releases the lock.
UniqueFd watchCloses(const std::filesystem::path& path) {
  UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (watch && ::inotify_add_watch(watch.get(), path.c_str(), IN_CLOSE) < 0) watch.reset();
  return watch;
}

void awaitClose(const UniqueFd& watch, std::chrono::milliseconds limit) {
  pollfd p{watch.get(), POLLIN, 0};  // without a watch (fd -1) poll only sleeps
  if (::poll(&p, 1, int(limit.count())) > 0) {
    char events[4096];
    while (::read(watch.get(), events, sizeof events) > 0) {
    }
  }
}

// flock has no time-out: the lock is tried without blocking, again at each close of the
// file by a holder (or after a short pause), until the deadline.
std::error_code waitForLock(int fd, const std::filesystem::path& path, Clock::time_point deadline) {
  UniqueFd watch;
  bool watching = false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return lastError();
    if (!watching) {  // set up before the next try, so that no release is missed
      watch = watchCloses(path);
      watching = true;
      continue;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::make_error_code(std::errc::timed_out);
    awaitClose(watch, std::min(left, kLongestPause));
  }
  return {};
}

}  // namespace

bool isStillAt(const UniqueFd& fd, const std::filesystem::path& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd.get(), &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

UniqueFd lockExclusive(const std::filesystem::path& path, std::chrono::milliseconds wait, std::error_code& ec) {
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
      ec = lastError();
      return {};
    }
    // A lock file made readable by others earlier: they could take the lock with a read-only open.
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && (st.st_mode & 077) && st.st_uid == ::geteuid()) ::fchmod(fd.get(), 0600);
    ec = waitForLock(fd.get(), path, deadline);
    if (ec) return {};
    if (isStillAt(fd, path)) return fd;
    if (Clock::now() >= deadline) {
      ec = std::make_error_code(std::errc::timed_out);
      return {};
    }
  }
}

}  // namespace vxt::platform
