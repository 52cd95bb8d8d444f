// A process that ends, however it ends, never leaves the console without an owner.
#include <gtest/gtest.h>

#include <QJsonObject>

#include <chrono>
#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/MutexHolder.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

namespace vxt::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kMessage = 0x600;

Note button(uint32_t index, long action) { return {index, kMessage, VXT_NOTIFY_BUTTON, action}; }

class HandOverTest : public VirtualConsoleFixture {
 protected:
  // A opens first and owns the console; B is the other process with a client.
  void SetUp() override {
    VirtualConsoleFixture::SetUp();
    if (IsSkipped()) return;
    a = std::make_unique<ClientProcess>();
    ASSERT_EQ(a->open(kMessage).index, 1u);
    ASSERT_TRUE(waitForDeviceOpened(1));
    b = std::make_unique<ClientProcess>();
    ASSERT_EQ(b->open(kMessage).index, 2u);
  }

  uint32_t ownerSerial() { return BlockView().read().ownerSerial; }
  uint32_t serialOfSlot(int slot) { return BlockView().read().clientProcessSerial[slot]; }

  std::unique_ptr<ClientProcess> a, b;
};

TEST_F(HandOverTest, AnOwnerThatExitsWithoutClosingHandsTheConsoleOver) {
  uint32_t bSerial = serialOfSlot(1);
  EXPECT_TRUE(a->exit());
  ASSERT_TRUE(waitForDeviceOpened(2));
  EXPECT_EQ(ownerSerial(), bSerial);
  press("pitch-reset");
  EXPECT_EQ(lastOf(b->wait(2)), button(2, 11));
}

TEST_F(HandOverTest, AKilledOwnerIsReplacedWithinHalfASecond) {
  uint32_t bSerial = serialOfSlot(1);
  auto killed = Clock::now();
  a->kill();
  ASSERT_TRUE(waitForDeviceOpened(2));
  EXPECT_LT(Clock::now() - killed, 500ms);
  EXPECT_EQ(ownerSerial(), bSerial);
  EXPECT_EQ(BlockView().read().clientWindow[0], 0u);  // the dead process's slot is free again
  press("pitch-reset");
  // The dead process's client is not told anything; B's is told of the button.
  EXPECT_EQ(lastOf(b->wait(2)), button(2, 11));
}

TEST_F(HandOverTest, AKilledProcessGivesItsSlotsBack) {
  std::vector<std::unique_ptr<ClientProcess>> others;
  // A has 1 and B 1; two more processes take 46, the victim the last 16.
  for (int p = 0; p < 2; ++p) {
    others.push_back(std::make_unique<ClientProcess>());
    for (int i = 0; i < 23; ++i) ASSERT_GE(others.back()->open(kMessage).result, 0);
  }
  ClientProcess victim;
  for (int i = 0; i < 16; ++i) ASSERT_GE(victim.open(kMessage).result, 0);
  ASSERT_EQ(b->open(kMessage).result, VXT_E_NO_SLOT);
  victim.kill();
  for (int i = 0; i < 16; ++i) EXPECT_GE(b->open(kMessage).result, 0) << "registration " << i;
  EXPECT_EQ(b->open(kMessage).result, VXT_E_NO_SLOT);
}

TEST_F(HandOverTest, AnOwnerKilledWhileAnotherProcessHeldTheMutexIsStillReplaced) {
  uint32_t bSerial = serialOfSlot(1);
  {
    MutexHolder holder;
    a->kill();
    // The holder dies holding the mutex too: the next waiter gets it as abandoned.
    holder.kill();
  }
  ASSERT_TRUE(waitForDeviceOpened(2));
  EXPECT_EQ(ownerSerial(), bSerial);
  press("pitch-reset");
  EXPECT_EQ(lastOf(b->wait(2)), button(2, 11));
  EXPECT_EQ(b->set("echo-reverb", 2, 4), VXT_OK);
}

TEST_F(HandOverTest, AnOwnerKilledWhileAnotherProcessHoldsTheMutexLongerThanAWaitIsReplaced) {
  uint32_t bSerial = serialOfSlot(1);
  // B's first wait for the mutex ends after 5 s without it; it must look again.
  MutexHolder holder(6500ms);
  a->kill();
  ASSERT_TRUE(waitForDeviceOpened(2));
  EXPECT_EQ(ownerSerial(), bSerial);
  press("pitch-reset");
  EXPECT_EQ(lastOf(b->wait(2)), button(2, 11));
}

TEST_F(HandOverTest, AnOwnerWhoseHandOverFindsTheMutexTakenIsStillReplaced) {
  uint32_t bSerial = serialOfSlot(1);
  VXTRESULT closed = VXT_E_FAIL;
  std::thread closer([&] { closed = a->close(1); });
  // A's slot is cleared first; its hand-over takes the mutex again after its event thread
  // ended, by which time the holder has it for longer than A waits.
  while (BlockView().read().clientWindow[0] != 0) std::this_thread::sleep_for(1ms);
  MutexHolder holder(6500ms);
  closer.join();
  EXPECT_EQ(closed, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(2));
  EXPECT_EQ(ownerSerial(), bSerial);
  press("pitch-reset");
  EXPECT_EQ(lastOf(b->wait(2)), button(2, 11));
}

// An owner that died after taking the console but before its client was registered
// leaves no slot behind: the call that finds it dead may itself fail to register.
class ReclaimingOpenTest : public HandOverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReclaimingOpenTest, TellsTheNewOwnerWhateverItAnswers) {
  const bool sameWindow = GetParam();
  ClientProcess filler;
  for (int i = 0; i < api::kClientSlots - 2; ++i) ASSERT_EQ(filler.open(kMessage).result, VXT_OK);
  const uint32_t aSerial = serialOfSlot(0);
  const VXTHWND bWindow = BlockView().read().clientWindow[1];
  BlockView().update([](api::SharedState& s) { s.ownerSerial = 0xFFFFFF00u; });

  ClientProcess late;
  ClientProcess::Opened opened = sameWindow ? late.openHandle(kMessage, bWindow) : late.open(kMessage);
  EXPECT_EQ(opened.result, sameWindow ? VXT_S_ALREADY_OPEN : VXT_E_NO_SLOT);
  // The oldest live process, A, is the owner and was told to take the device again.
  EXPECT_EQ(ownerSerial(), aSerial);
  ASSERT_TRUE(waitForDeviceOpened(2));
  press("pitch-reset");
  EXPECT_EQ(lastOf(b->wait(2)), button(2, 11));
}

INSTANTIATE_TEST_SUITE_P(NoSlotOrAlreadyOpen, ReclaimingOpenTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AlreadyOpen" : "NoSlot"; });

// A child made by fork() without exec never acts on its parent's sessions, may register
// its own as a new process, and never keeps a dead parent looking alive.
struct ForkCase {
  const char* name;
  const char* what;  // the child's part (helpers/api_client.cpp)
  bool opens;        // the child registers a client of its own
  bool leavesSlot;   // it ends without closing it (_exit)
  friend void PrintTo(const ForkCase& c, std::ostream* out) { *out << c.what; }
};

class ForkedChildTest : public HandOverTest, public ::testing::WithParamInterface<ForkCase> {};

TEST_P(ForkedChildTest, LeavesItsParentsSessionsAlone) {
  const ForkCase& c = GetParam();
  const api::SharedState before = BlockView().read();
  std::istringstream answer(a->forkChild(c.what));
  if (c.opens) {
    std::string result;
    uint32_t index = 0;
    answer >> result >> index;
    EXPECT_EQ(result, "00000000");
    EXPECT_EQ(index, 3u);  // a client of its own beside its parent's, under its own serial
  }
  const api::SharedState after = BlockView().read();
  EXPECT_EQ(after.ownerSerial, before.ownerSerial);
  for (int slot : {0, 1}) {
    EXPECT_EQ(after.clientWindow[slot], before.clientWindow[slot]) << slot;
    EXPECT_EQ(after.clientProcessSerial[slot], before.clientProcessSerial[slot]) << slot;
  }
  if (c.opens) {
    EXPECT_EQ(after.clientWindow[2] != 0, c.leavesSlot);
    if (c.leavesSlot) {
      EXPECT_GT(after.clientProcessSerial[2], before.clientProcessSerial[1]);
    }
  }
  // The parent kept the device open and its clients: its setters work, both hear buttons.
  EXPECT_EQ(state()["outputReports"].toInteger(), 1);
  EXPECT_EQ(a->set("echo-reverb", 1, 5), VXT_OK);
  EXPECT_EQ(lastOf(b->wait(1)).code, uint32_t(VXT_NOTIFY_ECHO_REVERB));
  press("mask-left-voice");
  EXPECT_EQ(lastOf(a->wait(2)), button(1, 8));
  EXPECT_EQ(lastOf(b->wait(2)), button(2, 8));
  EXPECT_EQ(a->close(1), VXT_OK);
}

INSTANTIATE_TEST_SUITE_P(ExitOrQuickExit, ForkedChildTest,
                         ::testing::Values(ForkCase{"Exit", "exit", false, false},
                                           ForkCase{"QuickExit", "_exit", false, false},
                                           ForkCase{"OpenThenExit", "open-exit", true, false},
                                           ForkCase{"OpenThenQuickExit", "open-_exit", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandOverTest, AKilledOwnerIsReplacedWhileItsForkedChildLives) {
  const uint32_t bSerial = serialOfSlot(1);
  const pid_t child = static_cast<pid_t>(std::stol(a->forkChild("sleep")));
  ASSERT_GT(child, 0);
  a->kill();
  // B sent the second start report. The child still holds its copy of A's HID
  // descriptor (it goes on exec or exit), so it counts as a reader beside B.
  EXPECT_TRUE(waitForState([](const QJsonObject& s) { return s["outputReports"].toInteger() == 2; }));
  EXPECT_EQ(ownerSerial(), bSerial);
  press("mask-left-voice");
  EXPECT_EQ(lastOf(b->wait(2)), button(2, 8));
  ::kill(child, SIGKILL);
}

}  // namespace
}  // namespace vxt::test
