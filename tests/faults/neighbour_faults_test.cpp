// What another program of the user, or the program's own other threads, can do to a
// client: use its index, keep the session gate busy, stop the owner, take signals, run out
// of descriptors or memory, or fill the hive. No client is cut off, stalled or ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "platform/core/UniqueFd.h"
#include "platform/registry/HiveFile.h"
#include "platform/windows/WindowDirectory.h"
#include "support/Sanitizers.h"
#include "virtual-console/ConsoleClient.h"
#include "virtual-console/ConsoleTree.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

VXTRESULT resultAt(const std::string& answer, size_t word) {
  std::istringstream in(answer);
  std::string text;
  for (size_t i = 0; i <= word; ++i) in >> text;
  return static_cast<VXTRESULT>(std::stoul(text, nullptr, 16));
}

class NeighbourFaultsTest : public VirtualConsoleFixture {};

TEST_F(NeighbourFaultsTest, AnIndexIsValidOnlyInTheProcessThatOpenedIt) {
  ClientProcess a, b;
  auto own = a.open(kPanelMessage);
  auto other = b.open(kPanelMessage);
  ASSERT_EQ(own.result, VXT_OK);
  ASSERT_EQ(other.result, VXT_OK);
  EXPECT_EQ(b.set("echo-reverb", own.index, 5), VXT_E_INVALIDARG);
  EXPECT_EQ(b.close(own.index), VXT_E_INVALIDARG);
  // A forked child of b that opened a client of its own has b's and a's indexes in hand.
  for (uint32_t index : {own.index, other.index}) {
    std::string answer = b.forkChild("use " + std::to_string(index));
    ASSERT_FALSE(answer.starts_with("error")) << answer;
    EXPECT_EQ(resultAt(answer, 0), VXT_E_INVALIDARG) << "set with index " << index;
    EXPECT_EQ(resultAt(answer, 1), VXT_E_INVALIDARG) << "close of index " << index;
  }

  EXPECT_EQ(a.set("echo-reverb", own.index, 3), VXT_OK);
  EXPECT_EQ(lastOf(b.wait(1)).code, uint32_t(VXT_NOTIFY_ECHO_REVERB));
  press("mask-left-voice");
  for (ClientProcess* c : {&a, &b})
    EXPECT_EQ(lastOf(c->wait(2)).lParam, VXT_ACTION_MASK_LEFT_VOICE) << "both still hear the buttons";
  EXPECT_EQ(b.close(other.index), VXT_OK);
  EXPECT_EQ(a.close(own.index), VXT_OK);
}

TEST_F(NeighbourFaultsTest, AnOnOffSetterTakesNonzeroAsOnAndStoresOne) {
  ClientProcess c;
  auto opened = c.open(kPanelMessage);
  ASSERT_EQ(opened.result, VXT_OK);
  const struct {
    int32_t given, stored;
  } kCases[] = {{-1, 1}, {2, 1}, {256, 1}, {INT32_MAX, 1}, {INT32_MIN, 1}, {0, 0}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.given);
    for (const char* setting : {"karaoke", "pitch-shift", "mask-left-voice", "mic-effect"}) {
      ASSERT_EQ(c.set(setting, opened.index, k.given), VXT_OK) << setting;
      EXPECT_EQ(c.get(setting), std::make_pair(VXT_OK, k.stored)) << setting;
    }
    EXPECT_EQ(item(state(), 16, 0), k.stored) << "the karaoke item carries the value read back";
  }
  EXPECT_EQ(c.close(opened.index), VXT_OK);
}

// A fork, an open and a close while other threads keep calling getters: each waits only
// for the getters already in, however many there are.
TEST_F(NeighbourFaultsTest, BusyGetterThreadsHoldOffNoForkOpenOrClose) {
  ClientProcess c;
  auto opened = c.open(kPanelMessage);
  ASSERT_EQ(opened.result, VXT_OK);
  for (int threads : {14, 32}) {
    SCOPED_TRACE(std::to_string(threads) + " getter threads");
    std::string answer = c.ask("busy " + std::to_string(threads), std::chrono::seconds(30));
    ASSERT_FALSE(answer.starts_with("error")) << answer;
    std::istringstream in(answer);
    double forkMs = 0, openMs = 0, closeMs = 0;
    in >> forkMs >> openMs >> closeMs;
    EXPECT_LT(forkMs, 2000);
    EXPECT_LT(openMs, 3000);
    EXPECT_LT(closeMs, 3000);
  }
  EXPECT_EQ(c.close(opened.index), VXT_OK);
}

TEST_F(NeighbourFaultsTest, TheLibrarysThreadsLeaveSignalsToTheProgram) {
  ClientProcess c;
  auto opened = c.open(kPanelMessage);
  ASSERT_EQ(opened.result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));  // the input thread runs too
  EXPECT_EQ(c.ask("sigwait 50"), "ok");
  EXPECT_EQ(c.close(opened.index), VXT_OK);
}

// Connections the stopped owner never accepts, until its event window's backlog is full.
std::vector<platform::UniqueFd> fillBacklog(VXTHWND window) {
  std::error_code ec;
  fs::path node = platform::windowDirectory(ec) / platform::handleName(window);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, node.c_str(), sizeof addr.sun_path - 1);
  std::vector<platform::UniqueFd> pending;
  for (int i = 0; i < 4096; ++i) {
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) break;
    pending.push_back(std::move(fd));
  }
  return pending;
}

TEST_F(NeighbourFaultsTest, AStoppedOwnerWithAFullBacklogHangsNoOpenOrClose) {
  ClientProcess owner;
  ASSERT_EQ(owner.open(kPanelMessage).result, VXT_OK);
  const pid_t ownerPid = std::stoi(owner.ask("pid"));
  const VXTHWND ownerWindow = BlockView().read().clientEventWindow[0];
  ASSERT_NE(ownerWindow, 0u);
  ASSERT_EQ(::kill(ownerPid, SIGSTOP), 0);
  std::vector<platform::UniqueFd> pending = fillBacklog(ownerWindow);
  ASSERT_FALSE(pending.empty());

  ClientProcess late;
  auto started = Clock::now();
  auto opened = late.open(kPanelMessage);
  EXPECT_GE(opened.result, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its event thread looks at the owner
  EXPECT_EQ(late.close(opened.index), VXT_OK);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
  ::kill(ownerPid, SIGCONT);
}

TEST_F(NeighbourFaultsTest, OpenOutOfDescriptorsIsAFailureNotALackOfSlots) {
  ClientProcess c;
  auto first = c.open(kPanelMessage);
  ASSERT_EQ(first.result, VXT_OK);
  ASSERT_EQ(c.close(first.index), VXT_OK);
  for (int headroom = 0; headroom < 12; ++headroom) {
    SCOPED_TRACE(std::to_string(headroom) + " descriptors left");
    ASSERT_EQ(c.ask("limit-fds " + std::to_string(headroom)), "ok");
    auto again = c.open(kPanelMessage, first.index);
    if (VXT_SUCCEEDED(again.result)) {
      EXPECT_EQ(c.close(again.index), VXT_OK);
    } else {
      EXPECT_EQ(again.result, VXT_E_FAIL);
      EXPECT_EQ(c.close(first.index), VXT_E_NOT_OPEN) << "nothing was left half open";
    }
  }
  ASSERT_EQ(c.ask("limit-fds 1000"), "ok");
  auto last = c.open(kPanelMessage, first.index);
  EXPECT_EQ(last.result, VXT_OK) << "nothing was left half open";
  EXPECT_EQ(c.close(last.index), VXT_OK);
}

TEST_F(NeighbourFaultsTest, ALoneOwnerHearsAPressMadeRightAfterItsOpen) {
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ClientProcess c;
    auto opened = c.open(kPanelMessage);
    ASSERT_EQ(opened.result, VXT_OK);
    // Straight to the console's control socket: as soon after the open as a press can be.
    auto pressed =
        console::sendConsoleCommand(console::ConsoleTree(root()).controlSocket(), {"press", "mask-left-voice"}, 5000);
    ASSERT_TRUE(pressed && pressed->ok);
    std::vector<Note> notes = c.wait(2, std::chrono::seconds(3));
    EXPECT_EQ(lastOf(notes), (Note{opened.index, kPanelMessage, VXT_NOTIFY_BUTTON, VXT_ACTION_MASK_LEFT_VOICE}))
        << describe(notes);
    ASSERT_EQ(c.close(opened.index), VXT_OK);
  }
}

// A user hive of `bytes` below the cap, mostly values of other programs, with the sound
// paths the open reads.
void writeLargeUserHive(const fs::path& hive, size_t bytes) {
  fs::create_directories(hive.parent_path());
  std::ofstream out(hive, std::ios::binary);
  out << "REGEDIT4\n\n[HKEY_CURRENT_USER\\" << kProductKey << "]\n\"soundApplause\"=\"/nonexistent/applause.wav\"\n\n";
  size_t written = 0;
  for (int key = 0; written < bytes; ++key) {
    std::string section = "[HKEY_CURRENT_USER\\Software\\Other\\Key" + std::to_string(key) + "]\n";
    for (int v = 0; v < 1000; ++v) section += "\"v" + std::to_string(v) + "\"=dword:00000001\n";
    out << section << "\n";
    written += section.size() + 1;
  }
}

TEST_F(NeighbourFaultsTest, ALargeUserHiveDoesNotStallOpen) {
  const fs::path hive = registry().hivePath(platform::Hive::User);
  writeLargeUserHive(hive, 12u << 20);
  ASSERT_LT(fs::file_size(hive), platform::HiveFile::kMaxBytes);
  ClientProcess c;
  auto started = Clock::now();
  auto opened = c.open(kPanelMessage);
  EXPECT_EQ(opened.result, VXT_OK);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(c.close(opened.index), VXT_OK);
}

// Too little memory to parse the hive: an error or a hive taken as empty, never an abort.
TEST_F(NeighbourFaultsTest, ALargeUserHiveWithoutTheMemoryToParseItDoesNotEndTheProgram) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address space limit, and its allocator "
                    "ends the program where std::bad_alloc would be thrown";
  writeLargeUserHive(registry().hivePath(platform::Hive::User), 12u << 20);
  ClientProcess limited;
  ASSERT_EQ(limited.ask("limit-memory 60000000"), "ok");
  auto tight = limited.open(kPanelMessage);
  EXPECT_TRUE(VXT_SUCCEEDED(tight.result) || tight.result == VXT_E_FAIL) << std::hex << tight.result;
  ASSERT_EQ(limited.ask("limit-memory 0"), "ok");
  if (VXT_SUCCEEDED(tight.result)) {
    EXPECT_EQ(limited.close(tight.index), VXT_OK);
  }
  auto roomy = limited.open(kPanelMessage);
  EXPECT_EQ(roomy.result, VXT_OK);
  EXPECT_TRUE(limited.exit());
}

}  // namespace
}  // namespace vxt::test
