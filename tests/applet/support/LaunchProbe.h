#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vxt::test {

struct ProbeResult {
  std::optional<int> exitCode;  // nullopt: killed, or the pipe stayed open too long
  std::string output;           // stdout and stderr together
};

// Runs `body` in a forked child whose stdout and stderr are one pipe, and reads the
// pipe until every process holding it has closed it: the child and whatever it started,
// since a started program keeps descriptors 0 to 2. So when this returns, everything
// the body started has ended, and "started nothing" can be checked without waiting
// for a time.
inline ProbeResult runAndWaitForDescendants(const std::function<int()>& body,
                                            std::chrono::seconds limit = std::chrono::seconds(60)) {
  ProbeResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::_exit(body());
  }
  ::close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool open = pid > 0;
  while (open) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
    open = n > 0 || (n < 0 && errno == EINTR);
  }
  ::close(fds[0]);
  if (pid <= 0) return result;
  if (open) ::kill(pid, SIGKILL);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && !open) result.exitCode = WEXITSTATUS(status);
  return result;
}

// The same for a program and its arguments, started in `directory` if one is given.
inline ProbeResult runProgramAndWaitForDescendants(const std::vector<std::string>& arguments,
                                                   const std::string& directory = {}) {
  return runAndWaitForDescendants([&] {
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) return 126;
    std::vector<char*> argv;
    for (const std::string& arg : arguments) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    return 127;
  });
}

}  // namespace vxt::test
