// The console's daemon killed while the owner reads, a client that never reads its
// window, a console pulled out just as it settles, a daemon out of descriptors or stopped:
// nothing hangs, nobody else slows down or loses a notification, no process takes an
// absent console for present, and `vxt-console stop` returns once the daemon has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "api_e2e/support/ChildProgram.h"
#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "faults/support/FaultHelpers.h"

namespace vxt::test {
namespace {

class DeviceFaultsTest : public VirtualConsoleFixture {};

// A process's state letter in /proc (Z once it has ended), or 0 when it is gone.
char processState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// User and system time the process has used.
std::chrono::milliseconds processCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stol(field);
  return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

int connectWithoutWaiting(const std::filesystem::path& node) {
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, node.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  return fd;
}

size_t countLines(const std::filesystem::path& file, const std::string& text) {
  std::ifstream in(file);
  size_t count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(text) != std::string::npos;
  return count;
}

TEST_F(DeviceFaultsTest, KilledConsoleDaemonHangsNoClient) {
  ClientProcess owner, other;
  auto a = owner.open(kPanelMessage);
  auto b = other.open(kPanelMessage);
  ASSERT_EQ(a.result, VXT_OK);
  ASSERT_EQ(b.result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  pid_t daemon = consoleDaemonPid(root());
  ASSERT_GT(daemon, 0);
  ASSERT_EQ(::kill(daemon, SIGKILL), 0);

  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(other.set("echo-reverb", b.index, 3), VXT_OK);  // the effect processor outlives its daemon
  EXPECT_EQ(owner.get("echo-reverb"), std::make_pair(VXT_OK, 3));
  EXPECT_EQ(owner.close(a.index), VXT_OK);  // hands the device over to `other`
  EXPECT_EQ(other.close(b.index), VXT_OK);
  EXPECT_TRUE(owner.exit());
  EXPECT_TRUE(other.exit());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
  EXPECT_EQ(console({"start"}), 0);  // for the fixture's stop
}

TEST_F(DeviceFaultsTest, AConsoleDaemonKilledAndStartedAgainServesTheRunningOwner) {
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  pid_t daemon = consoleDaemonPid(root());
  ASSERT_GT(daemon, 0);
  ASSERT_EQ(::kill(daemon, SIGKILL), 0);
  ASSERT_EQ(console({"start"}), 0);
  ASSERT_TRUE(waitForDeviceOpened(1));
  // Whether the console was seen away and back or not, the button reaches the client.
  press("mask-left-voice");
  EXPECT_EQ(lastOf(c.collect(std::chrono::seconds(2))), (Note{1, kPanelMessage, VXT_NOTIFY_BUTTON, 8}));
  EXPECT_EQ(c.close(1), VXT_OK);
}

TEST_F(DeviceFaultsTest, ReceiverThatNeverReadsSlowsNobodyDown) {
  constexpr int kCalls = 20000;
  ClientProcess stalled, reader;
  auto s = stalled.open(kPanelMessage);
  auto r = reader.open(kPanelMessage);
  ASSERT_EQ(s.result, VXT_OK);
  ASSERT_EQ(r.result, VXT_OK);
  ChildProgram storm({VXT_SETTER_STORM, std::to_string(kCalls)});
  std::vector<Note> got = reader.wait(kCalls, std::chrono::seconds(120));
  ASSERT_EQ(got.size(), size_t(kCalls));
  for (const Note& n : got) ASSERT_EQ(n.code, uint32_t(VXT_NOTIFY_ECHO_REVERB)) << describe({n});
  std::optional<std::string> done = storm.readLine(std::chrono::seconds(60));
  ASSERT_TRUE(done);
  std::istringstream in(*done);
  std::string word;
  long calls = 0, failures = 0, longestMs = 0;
  in >> word >> calls >> failures >> longestMs;
  EXPECT_EQ(word, "done");
  EXPECT_EQ(failures, 0);
  EXPECT_LT(longestMs, 1000) << "a setter waited on the full queue of a client that never reads";
  EXPECT_EQ(storm.wait(std::chrono::seconds(30)), 0);

  // The stalled client's queue did fill up (that is the case tried), and it still works.
  std::vector<Note> backlog = stalled.collect(std::chrono::seconds(2));
  EXPECT_LT(backlog.size(), size_t(kCalls));
  EXPECT_EQ(stalled.set("echo-reverb", s.index, 1), VXT_OK);
  EXPECT_EQ(lastOf(reader.wait(1)).code, uint32_t(VXT_NOTIFY_ECHO_REVERB));
}

TEST_F(DeviceFaultsTest, UnplugAsTheSettleDelayEndsLeavesTheConsoleAbsent) {
  ClientProcess owner, other;
  auto a = owner.open(kPanelMessage);
  auto b = other.open(kPanelMessage);
  ASSERT_EQ(a.result, VXT_OK);
  ASSERT_EQ(b.result, VXT_OK);
  // The unplug lands around the end of the 250 ms delay (starting the console tool takes
  // some milliseconds of its own): before it, as it ends, and while the owner opens.
  for (int delayMs = 170; delayMs <= 300; delayMs += 10) {
    SCOPED_TRACE("unplugged " + std::to_string(delayMs) + " ms after the plug");
    ASSERT_EQ(console({"unplug"}), 0);
    ASSERT_EQ(console({"plug"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ASSERT_EQ(console({"unplug"}), 0);
    // Past the delay and the owner's open retries: every process has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(BlockView().read().present, 0u);
    EXPECT_EQ(other.get("echo-reverb").first, VXT_E_NOT_READY);
    EXPECT_EQ(owner.get("echo-reverb").first, VXT_E_NOT_READY);
  }
  ASSERT_EQ(console({"plug"}), 0);
  ASSERT_TRUE(waitForState([](const QJsonObject& s) { return s["plugged"].toBool(); }));
  auto ready = [&] { return other.get("echo-reverb").first == VXT_OK && owner.get("echo-reverb").first == VXT_OK; };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ready() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(ready()) << "a plug after the storm makes the console ready again";
}

// 30 mixer connections against a limit of 32 descriptors: the daemon rests instead of
// spinning on the listener, says so once in its log, still answers vxt-console (stop
// included), and serves the waiting programs as soon as descriptors come free.
TEST_F(DeviceFaultsTest, OutOfDescriptorsTheConsoleRestsAnswersAndRecovers) {
  const pid_t daemon = consoleDaemonPid(root());
  ASSERT_GT(daemon, 0);
  const rlimit limit{32, 32};
  ASSERT_EQ(::prlimit(daemon, RLIMIT_NOFILE, &limit, nullptr), 0) << std::strerror(errno);
  std::vector<int> flood;
  for (int i = 0; i < 30; ++i) flood.push_back(connectWithoutWaiting(root() / "audio/ctl.sock"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto before = processCpu(daemon);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(processCpu(daemon) - before, std::chrono::milliseconds(300)) << "the daemon spun on accept";
  EXPECT_EQ(state()["plugged"].toBool(), true) << "the control socket answers while descriptors are out";
  EXPECT_EQ(countLines(root() / "console.log", "audio/ctl.sock: out of file descriptors"), 1u);

  for (int fd : flood) ::close(fd);
  std::string out;
  EXPECT_EQ(console({"mixer"}, &out), 0) << "a program that waited meanwhile is served";
  EXPECT_NE(out.find("master="), std::string::npos) << out;
}

// stop answers only for a daemon that has ended, its folder as it left it; one that cannot
// answer (stopped with SIGSTOP) is reported within the bound, and ends by itself later.
TEST_F(DeviceFaultsTest, StopReturnsOnceTheDaemonHasEndedOrSaysItHasNot) {
  pid_t daemon = consoleDaemonPid(root());
  ASSERT_GT(daemon, 0);
  ASSERT_EQ(console({"stop"}), 0);
  const char state = processState(daemon);
  EXPECT_TRUE(state == 0 || state == 'Z') << "still running (" << state << ") after stop returned";
  EXPECT_FALSE(std::filesystem::exists(root() / "control.sock"));
  EXPECT_FALSE(std::filesystem::exists(root() / "audio/ctl.sock"));

  ASSERT_EQ(console({"start"}), 0);
  daemon = consoleDaemonPid(root());
  ASSERT_GT(daemon, 0);
  ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
  const auto started = std::chrono::steady_clock::now();
  ProgramOutput stop =
      runProgram({"/bin/sh", "-c", std::string(VXT_CONSOLE) + " stop --root '" + root().string() + "' 2>&1"});
  const auto took = std::chrono::steady_clock::now() - started;
  ::kill(daemon, SIGCONT);
  EXPECT_EQ(stop.exitCode, 1);
  EXPECT_NE(stop.out.find("(process " + std::to_string(daemon) + ") has not ended after 5 s"), std::string::npos)
      << stop.out;
  EXPECT_GE(took, std::chrono::milliseconds(4900));
  EXPECT_LT(took, std::chrono::seconds(7));
  // The request waited in the backlog: once running again, the daemon takes it and ends.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (processState(daemon) != 0 && processState(daemon) != 'Z' && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(processState(daemon) == 0 || processState(daemon) == 'Z');
  EXPECT_EQ(console({"start"}), 0);  // for the fixture's stop
}

}  // namespace
}  // namespace vxt::test
