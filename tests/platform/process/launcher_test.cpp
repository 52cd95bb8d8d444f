#include "platform/process/ProcessLauncher.h"

#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using vxt::platform::launchCommandLine;
using vxt::platform::launchProcess;
using vxt::platform::LaunchResult;
using vxt::platform::Reaping;
using vxt::test::ScopedEnv;
using vxt::test::TempDir;

namespace {

const fs::path kRecorder = VXT_ARGV_RECORDER;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProcessLauncher : public ::testing::Test {
 protected:
  fs::path out() const { return dir_ / "argv"; }
  std::string quoted(const fs::path& p) const { return '"' + p.string() + '"'; }

  // Waits for a child started with Reaping::ByCaller; it must have exited with 0.
  static void waitForSuccess(const LaunchResult& started) {
    ASSERT_TRUE(started) << started.error.message();
    int status = 0;
    ASSERT_EQ(::waitpid(started.pid, &status, 0), started.pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  // The argv the recorder received, argv[0] included.
  std::vector<std::string> recordedArgs() const {
    std::vector<std::string> args;
    std::istringstream in(readFile(out()));
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
  }

  std::string recordedStateLine(const std::string& key) const {
    std::istringstream in(readFile(out().string() + ".state"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return {};
  }

  TempDir dir_;
};

TEST_F(ProcessLauncher, ShellMetacharactersInACommandLineArePlainArguments) {
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "keep";
  const std::string p1 = (dir_ / "pwned1").string(), p2 = (dir_ / "pwned2").string(), p3 = (dir_ / "pwned3").string(),
                    p4 = (dir_ / "pwned4").string();
  const std::string line = quoted(kRecorder) + " " + quoted(out()) + " ; rm -rf " + victim.string() + " \"$(touch " +
                           p1 + ")\" | cat `touch " + p2 + "` && touch " + p3 + " > " + p4;

  waitForSuccess(launchCommandLine(line, Reaping::ByCaller));

  const std::vector<std::string> expected = {kRecorder.string(),
                                             out().string(),
                                             ";",
                                             "rm",
                                             "-rf",
                                             victim.string(),
                                             "$(touch " + p1 + ")",
                                             "|",
                                             "cat",
                                             "`touch",
                                             p2 + "`",
                                             "&&",
                                             "touch",
                                             p3,
                                             ">",
                                             p4};
  EXPECT_EQ(recordedArgs(), expected);
  EXPECT_TRUE(fs::exists(victim));
  for (const std::string& p : {p1, p2, p3, p4}) EXPECT_FALSE(fs::exists(p)) << p;
}

TEST_F(ProcessLauncher, ArgumentsArriveExactlyAsGiven) {
  const std::vector<std::string> args = {kRecorder.string(),
                                         out().string(),
                                         "; rm -rf x",
                                         "$(touch pwned)",
                                         "| cat",
                                         "`id`",
                                         "&& true",
                                         "",
                                         "a \"quoted\" word",
                                         "\\",
                                         "two\nlines",
                                         "*",
                                         "~"};
  waitForSuccess(launchProcess(args, Reaping::ByCaller));
  EXPECT_EQ(recordedArgs(), args);
}

TEST_F(ProcessLauncher, ChildGetsOnlyStandardDescriptorsAndDefaultSignals) {
  // Descriptors opened without O_CLOEXEC, and signals blocked or ignored here.
  const int file = ::open(kRecorder.c_str(), O_RDONLY);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  sigset_t blocked, previousMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);
  struct sigaction ignore {
  }, previousAction{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGUSR2, &ignore, &previousAction);

  const LaunchResult started = launchProcess({kRecorder.string(), out().string()}, Reaping::ByCaller);

  sigaction(SIGUSR2, &previousAction, nullptr);
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  ::close(file);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  waitForSuccess(started);

  std::istringstream fds(recordedStateLine("fds"));
  for (int fd; fds >> fd;) EXPECT_LE(fd, STDERR_FILENO) << "descriptor leaked into the child";
  const auto bit = [](int sig) { return 1ull << (sig - 1); };
  EXPECT_EQ(std::stoull(recordedStateLine("SigBlk:"), nullptr, 16) & bit(SIGUSR1), 0u);
  EXPECT_EQ(std::stoull(recordedStateLine("SigIgn:"), nullptr, 16) & bit(SIGUSR2), 0u);
}

TEST_F(ProcessLauncher, ProgramWithoutSlashIsSearchedInPath) {
  ScopedEnv path("PATH", kRecorder.parent_path().c_str());
  const std::string name = kRecorder.filename().string();
  waitForSuccess(launchCommandLine(name + " " + quoted(out()), Reaping::ByCaller));
  EXPECT_EQ(recordedArgs(), (std::vector<std::string>{name, out().string()}));
}

TEST_F(ProcessLauncher, ProgramPathWithSpacesStartsQuotedOrNot) {
  const fs::path folder = dir_ / "Velmora Voxtrel";
  fs::create_directory(folder);
  const fs::path program = folder / "recorder";
  fs::copy_file(kRecorder, program);
  // A shorter prefix that is a program too must not be the one started.
  fs::copy_file(kRecorder, dir_ / "Velmora");

  for (const std::string& name : {program.string(), quoted(program)}) {
    SCOPED_TRACE(name);
    fs::remove(out());
    waitForSuccess(launchCommandLine(name + " " + quoted(out()), Reaping::ByCaller));
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{program.string(), out().string()}));
  }
}

TEST_F(ProcessLauncher, AnUnquotedPathWithSpacesIsSearchedInPath) {
  const fs::path program = dir_ / "argv recorder";
  fs::copy_file(kRecorder, program);
  ScopedEnv path("PATH", dir_.path().c_str());
  waitForSuccess(launchCommandLine("argv recorder " + quoted(out()), Reaping::ByCaller));
  EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"argv recorder", out().string()}));
}

TEST_F(ProcessLauncher, ProgramsThatCannotRunAreFailures) {
  const fs::path plain = dir_ / "plain";
  std::ofstream(plain) << "data";
  // Executable text without an interpreter line: a shell fallback would run it.
  const fs::path script = dir_ / "script";
  const fs::path pwned = dir_ / "pwned";
  std::ofstream(script) << "touch " << pwned.string() << "\n";
  fs::permissions(script, fs::perms::owner_all);
  ScopedEnv path("PATH", dir_.path().c_str());

  const struct {
    const char* what;
    std::vector<std::string> args;
    std::errc error;
  } cases[] = {
      {"missing path", {(dir_ / "missing").string()}, std::errc::no_such_file_or_directory},
      {"missing in PATH", {"vxt-no-such-program"}, std::errc::no_such_file_or_directory},
      {"not executable", {plain.string()}, std::errc::permission_denied},
      {"a directory", {dir_.path().string()}, std::errc::permission_denied},
      {"no interpreter line", {script.string()}, std::errc::executable_format_error},
      {"no arguments", {}, std::errc::invalid_argument},
      {"NUL in an argument", {kRecorder.string(), std::string("a\0b", 3)}, std::errc::invalid_argument},
  };
  for (const auto& c : cases) {
    const LaunchResult result = launchProcess(c.args, Reaping::ByCaller);
    EXPECT_FALSE(result) << c.what;
    EXPECT_TRUE(result.error == c.error) << c.what << ": " << result.error.message();
    EXPECT_EQ(result.pid, -1) << c.what;
  }
  EXPECT_FALSE(fs::exists(pwned));
  EXPECT_TRUE(launchCommandLine(" \t", Reaping::ByCaller).error == std::errc::invalid_argument);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a failed start left a child behind";
}

// A child that was not collected stays in /proc as a zombie.
void expectReaped(const std::vector<pid_t>& pids) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (pid_t pid : pids) {
    const fs::path entry = "/proc/" + std::to_string(pid);
    while (fs::exists(entry) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(entry)) << "child " << pid << " was not reaped";
  }
}

TEST_F(ProcessLauncher, BackgroundChildrenAreReaped) {
  std::vector<pid_t> pids;
  for (int i = 0; i < 4; ++i) {
    const LaunchResult started = launchProcess({kRecorder.string(), (dir_ / std::to_string(i)).string()});
    ASSERT_TRUE(started) << started.error.message();
    pids.push_back(started.pid);
  }
  expectReaped(pids);
}

TEST_F(ProcessLauncher, BackgroundChildIsReapedWithoutAPidfd) {
  const LaunchResult first = launchProcess({kRecorder.string(), out().string()});
  ASSERT_TRUE(first);
  expectReaped({first.pid});  // the reaper runs, and has nothing else that wakes it

  // With the descriptor table full, the reaper cannot open a pidfd for the next child.
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
  rlimit low = previous;
  low.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;) filler.push_back(fd);
  const int full = errno;
  const LaunchResult second = launchProcess({kRecorder.string(), (dir_ / "second").string()});
  for (int fd : filler) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &previous);

  ASSERT_EQ(full, EMFILE);
  ASSERT_TRUE(second) << second.error.message();
  expectReaped({second.pid});
}

}  // namespace
