#pragma once
#include <sys/types.h>
#include <chrono>
#include <functional>
#include <optional>

namespace vxt::test {

// A child process running `body` and leaving with _exit(body()), so that nothing of the
// parent's test state runs twice. The destructor kills and reaps a child still running.
class ForkedChild {
 public:
  explicit ForkedChild(const std::function<int()>& body);
  ~ForkedChild();
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;

  // The child's exit code, or nullopt when it did not exit normally within `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // SIGKILL and reap; true when the child died of it.
  bool kill();

 private:
  std::optional<int> reap(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int status_ = 0;
};

// A one-way wake-up between processes, made before fork: one side notify()s, the other
// waitFor()s. Each notify() is one byte, so a sequence of steps can reuse one Beacon.
class Beacon {
 public:
  Beacon();
  ~Beacon();
  Beacon(const Beacon&) = delete;
  Beacon& operator=(const Beacon&) = delete;

  void notify();
  bool waitFor(std::chrono::milliseconds timeout = std::chrono::seconds(60));

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace vxt::test
