#include "platform/process/StopSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/UniqueFd.h"
#include "platform/core/WaitReadable.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using vxt::platform::UniqueFd;

namespace {

// vxtctl watch relies on both: a wait on a descriptor that nothing makes readable ends
// when the signal comes, not at its time-out, and the request is there afterwards.
TEST(StopSignals, EachStopSignalEndsAWaitAndIsRemembered) {
  vxt::platform::catchStopSignals();
  EXPECT_FALSE(vxt::platform::stopRequested());
  // The panel's event loop watches the descriptor instead of the flag.
  const int stopDescriptor = vxt::platform::stopSignalDescriptor();
  ASSERT_GE(stopDescriptor, 0);
  EXPECT_FALSE(vxt::platform::waitReadable(stopDescriptor, 0));
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
  for (int signal : {SIGINT, SIGTERM}) {
    std::atomic<bool> ended = false;
    const pthread_t waiter = ::pthread_self();
    // Sent until the wait has ended, in case one arrives before the wait began.
    std::thread sender([&] {
      while (!ended) {
        ::pthread_kill(waiter, signal);
        std::this_thread::sleep_for(50ms);
      }
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(vxt::platform::waitReadable(readEnd.get(), 60'000)) << signal;
    ended = true;
    sender.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << signal;
    EXPECT_TRUE(vxt::platform::stopRequested()) << signal;
    EXPECT_TRUE(vxt::platform::waitReadable(stopDescriptor, 0)) << signal;
  }
}

}  // namespace
