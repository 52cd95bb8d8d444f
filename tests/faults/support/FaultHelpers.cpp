/*
 * Runs checks in forked children, so that dropped privileges or a lowered memory limit end with
 * the child and leave the test process as it was. The check's result travels back as the exit
 * status, hence only values from 0 to 255 survive. Children leave through _exit, which skips the
 * exit handlers inherited from the test process.
 */
#include "faults/support/FaultHelpers.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vxt::test {

namespace {

int waitChild(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // The killed child has been reaped by now, so no zombie stays behind.
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runAsOtherUser(const std::function<int()>& check) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Groups go first: once setuid has given up root, the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(100);
    ::_exit(check());
  }
  return waitChild(pid);
}

int runWithAddressSpaceHeadroom(size_t headroom, const std::function<int()>& check) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    // The limit counts what is mapped already: 50000 pages of 4096 bytes plus 256 MiB gives
    // 473235456 bytes.
    rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
    rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(101);
    ::_exit(check());
  }
  return waitChild(pid);
}

pid_t consoleDaemonPid(const std::filesystem::path& root) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    bool start = false, ourRoot = false;
    for (size_t i = 0; i < args.size(); ++i) {
      start = start || args[i] == "start";
      // The root must directly follow "--root" and match exactly, so daemons of other roots are
      // passed over.
      ourRoot = ourRoot || (args[i] == "--root" && i + 1 < args.size() && args[i + 1] == root.string());
    }
    if (start && ourRoot) return static_cast<pid_t>(std::stol(name));
  }
  return -1;
}

std::filesystem::path velmoraFolder() { return std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "velmora"; }

}  // namespace vxt::test
