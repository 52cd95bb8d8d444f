/*
 * Exercises a mutex that threads and processes share by name: recursive locking, timeouts,
 * takeover after the owner is killed, and the check of the lock file's format. Forked children
 * open the mutex for themselves under kName and report through their exit codes. Where parent and
 * child must act in turn, Beacons made before the fork set the order, and the parent collects the
 * child at the end.
 */
#include "platform/shared/NamedMutex.h"

#include "platform/core/RuntimeDir.h"
#include "platform/shared/SharedBlock.h"
#include "platform/support/ForkedChild.h"
#include "platform/support/TempRuntimeDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdint>
#include <fstream>
#include <future>
#include <ostream>
#include <thread>
#include <vector>

namespace vxt::platform {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// LockResult. The enumerator's value is the index into kNames, so a new enumerator needs its name
// at the matching position.
void PrintTo(LockResult r, std::ostream* os) {
  constexpr const char* kNames[] = {"Acquired", "Abandoned", "TimedOut", "Error"};
  *os << kNames[static_cast<int>(r)];
}
}  // namespace vxt::platform

using vxt::platform::LockResult;
using vxt::platform::NamedMutex;
using vxt::platform::NamedMutexGuard;
using vxt::platform::NamedObjectError;
using vxt::platform::SharedBlock;
using vxt::test::Beacon;
using vxt::test::ForkedChild;
using namespace std::chrono_literals;

namespace {

constexpr const char* kName = "{9E8D7C6B-5A49-4837-2615-0F1E2D3C4B5A}";

std::unique_ptr<NamedMutex> openMutex() {
  std::error_code ec;
  auto mutex = NamedMutex::open(kName, ec);
  EXPECT_FALSE(ec) << ec.message();
  return mutex;
}

// What another thread of this process gets from a plain try.
LockResult tryFromOtherThread(NamedMutex& mutex) {
  // The owning thread would simply lock again, so the try needs a thread of its own, which
  // launch::async guarantees. What it acquires it also unlocks, leaving the mutex as it was.
  return std::async(std::launch::async,
                    [&] {
                      LockResult r = mutex.lock(0ms);
                      if (r == LockResult::Acquired) mutex.unlock();
                      return r;
                    })
      .get();
}

// What another process gets when it waits up to `wait`; it unlocks what it got.
LockResult lockFromOtherProcess(std::chrono::milliseconds wait) {
  // The child opens its own mutex object instead of using the parent's. Exit code 100 lies outside
  // the LockResult values and marks a failed open; that, and a child without a normal exit, come
  // back as Error.
  ForkedChild child([&] {
    std::error_code ec;
    auto mutex = NamedMutex::open(kName, ec);
    if (!mutex) return 100;
    const LockResult r = mutex->lock(wait);
    // Abandoned also means that the caller now owns the mutex, so it needs an unlock just as
    // Acquired does.
    if (r == LockResult::Acquired || r == LockResult::Abandoned) mutex->unlock();
    return static_cast<int>(r);
  });
  const std::optional<int> code = child.wait();
  return code && *code < 100 ? static_cast<LockResult>(*code) : LockResult::Error;
}

class NamedMutexTest : public ::testing::Test {
 protected:
  vxt::test::TempRuntimeDir runtime_;
};

TEST_F(NamedMutexTest, OwnerThreadLocksRecursivelyAndOthersWaitForTheLastUnlock) {
  auto mutex = openMutex();
  ASSERT_TRUE(mutex);
  ASSERT_EQ(mutex->lock(0ms), LockResult::Acquired);
  // The second lock raises the owner's count to 2. The refused unlock from another thread must not
  // lower it, the first real unlock leaves 1 and still keeps others out, and the second frees the
  // mutex. A third has nothing to release and must report an error.
  ASSERT_EQ(mutex->lock(5000ms), LockResult::Acquired);
  EXPECT_EQ(tryFromOtherThread(*mutex), LockResult::TimedOut);
  EXPECT_EQ(std::async(std::launch::async, [&] { return mutex->unlock(); }).get(), std::errc::operation_not_permitted);

  EXPECT_FALSE(mutex->unlock());
  EXPECT_EQ(tryFromOtherThread(*mutex), LockResult::TimedOut);
  EXPECT_EQ(lockFromOtherProcess(0ms), LockResult::TimedOut);
  EXPECT_FALSE(mutex->unlock());

  EXPECT_EQ(tryFromOtherThread(*mutex), LockResult::Acquired);
  EXPECT_EQ(lockFromOtherProcess(0ms), LockResult::Acquired);
  EXPECT_TRUE(mutex->unlock());
}

// Unsynchronised read-modify-write of a shared counter by several processes: only mutual
// exclusion keeps every increment.
TEST_F(NamedMutexTest, SerialisesProcesses) {
  constexpr int kProcesses = 4;
  constexpr int kRounds = 2000;
  std::error_code ec;
  auto block = SharedBlock::open("{counter}", sizeof(std::uint64_t), ec);
  ASSERT_TRUE(block) << ec.message();
  auto* counter = static_cast<volatile std::uint64_t*>(block->data());

  std::vector<std::unique_ptr<ForkedChild>> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(std::make_unique<ForkedChild>([&] {
      std::error_code childEc;
      auto mutex = NamedMutex::open(kName, childEc);
      if (!mutex) return 1;
      for (int i = 0; i < kRounds; ++i) {
        NamedMutexGuard guard(*mutex, 5000ms);
        if (guard.result() != LockResult::Acquired) return 2;
        const std::uint64_t seen = *counter;
        // Giving up the processor between the read and the write widens the gap in which another
        // process could slip in, so a lost increment would show. With none lost, the total is 4 *
        // 2000 = 8000.
        if (i % 64 == 0) std::this_thread::yield();
        *counter = seen + 1;
      }
      return 0;
    }));
  }
  for (auto& child : children) EXPECT_EQ(child->wait(), 0);
  EXPECT_EQ(*counter, std::uint64_t{kProcesses} * kRounds);
}

TEST_F(NamedMutexTest, TimedOutWaitLeavesTheMutexWorking) {
  // The order is: child locks, parent times out twice, child unlocks, parent locks. The child's
  // exit codes 1 to 3 tell which of its steps failed.
  Beacon locked, mayUnlock, unlocked;
  ForkedChild holder([&] {
    std::error_code ec;
    auto mutex = NamedMutex::open(kName, ec);
    if (!mutex || mutex->lock(0ms) != LockResult::Acquired) return 1;
    locked.notify();
    if (!mayUnlock.waitFor()) return 2;
    if (mutex->unlock()) return 3;
    unlocked.notify();
    return 0;
  });
  ASSERT_TRUE(locked.waitFor());

  auto mutex = openMutex();
  ASSERT_TRUE(mutex);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(mutex->lock(300ms), LockResult::TimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(mutex->lock(0ms), LockResult::TimedOut);

  mayUnlock.notify();
  ASSERT_TRUE(unlocked.waitFor());
  EXPECT_EQ(mutex->lock(5000ms), LockResult::Acquired);
  EXPECT_FALSE(mutex->unlock());
  EXPECT_EQ(holder.wait(), 0);
}

// The owner dies holding it (twice over): a waiter already blocked gets it as Abandoned
// long before its wait ends, owns it once, and after one unlock others get it normally.
TEST_F(NamedMutexTest, OwnerKilledWhileHoldingHandsItOverAsAbandoned) {
  Beacon locked;
  ForkedChild owner([&] {
    std::error_code ec;
    auto mutex = NamedMutex::open(kName, ec);
    // Two locks leave the count at 2 when the owner dies. The new owner must start at 1 all the
    // same, so that its single unlock is enough.
    if (!mutex || mutex->lock(0ms) != LockResult::Acquired || mutex->lock(0ms) != LockResult::Acquired) return 1;
    locked.notify();
    ::pause();
    return 0;
  });
  ASSERT_TRUE(locked.waitFor());

  auto mutex = openMutex();
  ASSERT_TRUE(mutex);
  // The kill comes while this thread is (most likely) blocked in the kernel, so that the
  // owner's death itself must wake the waiter.
  auto killed = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(100ms);
    return owner.kill();
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(mutex->lock(30000ms), LockResult::Abandoned);
  // The limit lies far above the 100 ms before the kill and well below the 30 s wait, so only a
  // wake-up caused by the death can meet it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_TRUE(killed.get());

  EXPECT_EQ(lockFromOtherProcess(0ms), LockResult::TimedOut);
  EXPECT_FALSE(mutex->unlock());
  EXPECT_EQ(lockFromOtherProcess(5000ms), LockResult::Acquired);
  // Abandoned is reported once; after a proper unlock the next lock is an ordinary Acquired.
  EXPECT_EQ(mutex->lock(0ms), LockResult::Acquired);
  EXPECT_FALSE(mutex->unlock());
}

// A lock file that nobody holds is made afresh whatever it contains; one that others hold
// must carry our format word.
TEST_F(NamedMutexTest, LockFileFormatIsCheckedOnlyAgainstLiveHolders) {
  std::error_code ec;
  const auto file = vxt::platform::runtimeDirectory(ec) / (std::string(kName) + ".lock");
  std::ofstream(file) << "stale contents of some other program, longer than our lock file";
  auto first = openMutex();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->lock(0ms), LockResult::Acquired);
  EXPECT_FALSE(first->unlock());

  // Opened without O_TRUNC, so only the first four bytes change. first has unlocked but is still
  // open, and that alone makes it a live holder against whom the format is checked.
  const int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::uint32_t foreign = 0xDEADBEEF;
  ASSERT_EQ(::pwrite(fd, &foreign, sizeof foreign, 0), static_cast<ssize_t>(sizeof foreign));
  ::close(fd);
  EXPECT_FALSE(NamedMutex::open(kName, ec));
  EXPECT_EQ(ec, NamedObjectError::UnknownFormat) << ec.message();

  // With the last holder gone, the same file, foreign word included, is made afresh.
  first.reset();
  auto fresh = openMutex();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->lock(0ms), LockResult::Acquired);
  EXPECT_FALSE(fresh->unlock());
}

}  // namespace
