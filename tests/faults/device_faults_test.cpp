// The console's daemon killed while the owner reads, a client that never reads its
// window, a console pulled out just as it settles: nothing hangs, nobody else slows
// down or loses a notification, and no process takes an absent console for present.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <thread>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "faults/support/FaultHelpers.h"

namespace vxt::test {
namespace {

class DeviceFaultsTest : public VirtualConsoleFixture {};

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

}  // namespace
}  // namespace vxt::test
