#include "platform/process/Daemon.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vxt::platform {

DaemonSide daemonize(const std::filesystem::path& logFile, std::error_code& ec) {
  ec.clear();
  pid_t child = ::fork();
  if (child < 0) {
    ec = {errno, std::system_category()};
    return DaemonSide::Failed;
  }
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return DaemonSide::Caller;
  }
  // Intermediate child: leave the session, then let a grandchild (never a session
  // leader, so it cannot regain a terminal) carry on.
  ::setsid();
  if (::fork() != 0) ::_exit(0);
  if (::chdir("/") != 0) ::_exit(1);
  int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (in < 0 || out < 0) ::_exit(1);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(out, STDERR_FILENO);
  ::close(in);
  ::close(out);
  return DaemonSide::Daemon;
}

std::filesystem::path currentExecutable() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace vxt::platform
