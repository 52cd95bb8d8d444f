/*
 * Runs test code in forked processes and passes wake-ups between them through a pipe. wait() and
 * kill() both collect the child through reap(), which polls so that a hung child cannot block the
 * test for good. A failed fork or pipe aborts the whole test program.
 */
#include "ForkedChild.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace vxt::test {

ForkedChild::ForkedChild(const std::function<int()>& body) {
  pid_ = ::fork();
  if (pid_ == 0) ::_exit(body());
  if (pid_ < 0) std::abort();
}

ForkedChild::~ForkedChild() {
  if (pid_ > 0) kill();
}

std::optional<int> ForkedChild::reap(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
    if (r == pid_ || (r < 0 && errno != EINTR)) {
      // Once reaped, the pid may be reused by the system, so it is forgotten: kill() can no longer
      // signal it, and later calls return the stored status.
      pid_ = -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status_;
}

std::optional<int> ForkedChild::wait(std::chrono::milliseconds timeout) {
  const std::optional<int> status = reap(timeout);
  if (!status || !WIFEXITED(*status)) return std::nullopt;
  return WEXITSTATUS(*status);
}

bool ForkedChild::kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  const std::optional<int> status = reap(std::chrono::seconds(60));
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
}

Beacon::Beacon() {
  if (::pipe(fds_) != 0) std::abort();
}

Beacon::~Beacon() {
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void Beacon::notify() {
  const char byte = 1;
  while (::write(fds_[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

bool Beacon::waitFor(std::chrono::milliseconds timeout) {
  pollfd pfd{fds_[0], POLLIN, 0};
  int r;
  while ((r = ::poll(&pfd, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR) {
  }
  char byte;
  // Takes exactly one byte, leaving further notifications for later calls.
  return r == 1 && ::read(fds_[0], &byte, 1) == 1;
}

}  // namespace vxt::test
