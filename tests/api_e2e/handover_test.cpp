// A process that ends, however it ends, never leaves the console without an owner.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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

}  // namespace
}  // namespace vxt::test
