/*
 * Checks a block of memory shared by name and backed by a file in the runtime folder. The first
 * opener gets it zero-filled, later openers share its contents, and once the last holder has
 * closed it the next open starts afresh. Forked children act as the other holders, with Beacons
 * fixing who opens and closes when. Further tests plant unsuitable files at the block's path and
 * expect a particular error for each, with the planted target or the holder's data left alone.
 */
#include "platform/shared/SharedBlock.h"

#include "platform/core/RuntimeDir.h"

#include "platform/support/ForkedChild.h"
#include "platform/support/TempRuntimeDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using vxt::platform::NamedObjectError;
using vxt::platform::SharedBlock;
using vxt::test::Beacon;
using vxt::test::ForkedChild;

namespace {

constexpr const char* kName = "{0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0}";
constexpr std::size_t kSize = 1092;

// Counts in 32-bit words without a bounds check, so index must stay below size() / 4. For kSize
// that is 1092 / 4 = 273, which makes 272 the last word.
std::uint32_t& word(SharedBlock& block, std::size_t index) { return static_cast<std::uint32_t*>(block.data())[index]; }

bool allZero(SharedBlock& block) {
  const auto* bytes = static_cast<const unsigned char*>(block.data());
  for (std::size_t i = 0; i < block.size(); ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// A failed open is recorded but does not stop the test, so callers must assert the pointer before
// using it.
std::unique_ptr<SharedBlock> openBlock(std::size_t size = kSize) {
  std::error_code ec;
  auto block = SharedBlock::open(kName, size, ec);
  EXPECT_FALSE(ec) << ec.message();
  return block;
}

class SharedBlockTest : public ::testing::Test {
 protected:
  // The path of the block's file, with the runtime folder made so that tests can plant it.
  fs::path blockFile() {
    std::error_code ec;
    return vxt::platform::runtimeDirectory(ec) / (std::string(kName) + ".shm");
  }

  vxt::test::TempRuntimeDir runtime_;
};

TEST_F(SharedBlockTest, FreshBlockIsZeroFilledPrivateFileOfItsSize) {
  auto block = openBlock();
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->created());
  EXPECT_EQ(block->size(), kSize);
  EXPECT_TRUE(allZero(*block));

  struct stat st {};
  ASSERT_EQ(::stat(blockFile().c_str(), &st), 0);
  // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), kSize);
}

// A writes, B opens while A holds it and sees A's value; the block then lives on with B
// alone, and is zero-filled again once everybody has closed it.
TEST_F(SharedBlockTest, ContentsLiveExactlyAsLongAsSomeProcessHoldsTheBlock) {
  auto a = openBlock();
  ASSERT_TRUE(a);
  // Marking the first and the last word shows that the child sees the block over its full length.
  word(*a, 0) = 0xA11CEu;
  word(*a, kSize / 4 - 1) = 0xE11Du;

  Beacon childReady, childMayLeave;
  ForkedChild b([&] {
    std::error_code ec;
    auto block = SharedBlock::open(kName, kSize, ec);
    int verdict = 0;
    if (!block || block->created())
      verdict = 1;
    else if (word(*block, 0) != 0xA11CEu || word(*block, kSize / 4 - 1) != 0xE11Du)
      verdict = 2;
    else
      word(*block, 1) = 0xB0Bu;
    // Sent even when a check failed, so the parent does not sit out its timeout; the verdict
    // reaches it later as the exit code.
    childReady.notify();
    if (verdict != 0) return verdict;
    return childMayLeave.waitFor() ? 0 : 3;
  });
  ASSERT_TRUE(childReady.waitFor());
  EXPECT_EQ(word(*a, 1), 0xB0Bu);

  a.reset();
  a = openBlock();
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->created());
  EXPECT_EQ(word(*a, 0), 0xA11CEu);
  // This handle has to go before the child leaves. Otherwise the block would stay held and the
  // last open would not be a fresh one.
  a.reset();

  childMayLeave.notify();
  EXPECT_EQ(b.wait(), 0);

  a = openBlock();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->created());
  EXPECT_TRUE(allZero(*a));
}

// Openers racing for a block nobody holds: exactly one zero-fill may happen, before any of
// them uses it. A late zero-fill would wipe counts and the total would never be reached.
TEST_F(SharedBlockTest, RacingFirstOpenersNeverWipeEachOther) {
  constexpr int kOpeners = 8;
  for (int round = 0; round < 5; ++round) {
    // Openers wait here until all are forked, so that their opens fall close together. Each
    // waitFor() takes one byte, which is why the parent notifies once per opener.
    Beacon go;
    std::vector<std::unique_ptr<ForkedChild>> openers;
    for (int i = 0; i < kOpeners; ++i) {
      openers.push_back(std::make_unique<ForkedChild>([&] {
        if (!go.waitFor()) return 1;
        std::error_code ec;
        auto block = SharedBlock::open(kName, kSize, ec);
        if (!block) return 2;
        std::atomic_ref<std::uint32_t> count(word(*block, 0));
        count.fetch_add(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Each opener keeps the block open until it has seen all eight counts. Leaving early could
        // let the block fall unheld, and a later opener would then rightly zero it.
        while (count.load() < kOpeners) {
          if (std::chrono::steady_clock::now() > deadline) return 3;
          std::this_thread::yield();
        }
        // A count above eight would mean that the previous round's contents were not cleared.
        return count.load() == kOpeners ? 0 : 4;
      }));
    }
    for (int i = 0; i < kOpeners; ++i) go.notify();
    for (auto& opener : openers) EXPECT_EQ(opener->wait(), 0) << "round " << round;
  }
}

TEST_F(SharedBlockTest, RefusesBadNamesAndSizes) {
  std::error_code ec;
  for (const char* name : {"", "a/b", "../x"}) {
    EXPECT_FALSE(SharedBlock::open(name, kSize, ec)) << name;
    EXPECT_EQ(ec, std::errc::invalid_argument) << name;
  }
  EXPECT_FALSE(SharedBlock::open(kName, 0, ec));
  EXPECT_EQ(ec, std::errc::invalid_argument);
}

TEST_F(SharedBlockTest, RefusesAnythingButOurOwnRegularFile) {
  const fs::path file = blockFile();
  // Lies outside the block's folder and serves as the link's target, so that any write through the
  // link can be noticed.
  const fs::path outside = runtime_.objects().parent_path() / "target";
  std::ofstream(outside) << "keep";

  struct Case {
    const char* what;
    std::function<void()> plant;
    NamedObjectError expected;
  };
  const Case cases[] = {
      {"symlink", [&] { fs::create_symlink(outside, file); }, NamedObjectError::NotRegularFile},
      {"dangling symlink", [&] { fs::create_symlink(outside.string() + ".none", file); },
       NamedObjectError::NotRegularFile},
      {"folder", [&] { fs::create_directory(file); }, NamedObjectError::NotRegularFile},
      {"fifo", [&] { ::mkfifo(file.c_str(), 0600); }, NamedObjectError::NotRegularFile},
  };
  // The cases share one path, so each planted object is removed before the next. For a link,
  // fs::remove deletes the link itself and not its target.
  for (const Case& c : cases) {
    c.plant();
    std::error_code ec;
    EXPECT_FALSE(SharedBlock::open(kName, kSize, ec)) << c.what;
    EXPECT_EQ(ec, c.expected) << c.what << ": " << ec.message();
    fs::remove(file);
  }
  // "keep" is 4 bytes long; resizing through the link would have changed that. The dangling link's
  // target must not have been created either.
  EXPECT_EQ(fs::file_size(outside), 4u);
  EXPECT_FALSE(fs::exists(outside.string() + ".none"));
}

TEST_F(SharedBlockTest, RefusesFileOfAnotherUser) {
  const fs::path file = blockFile();
  std::ofstream(file).put('x');
  // Giving a file to another user needs privileges, so an ordinary run skips this test.
  if (::chown(file.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "needs root to plant the file";
  std::error_code ec;
  EXPECT_FALSE(SharedBlock::open(kName, kSize, ec));
  EXPECT_EQ(ec, NamedObjectError::NotOwnedByUser);
}

// Nobody holds it: a leftover of any size is simply started afresh. Somebody holds it with
// another size: refused, and the holder's contents are untouched.
TEST_F(SharedBlockTest, WrongSizeIsResetWhenUnheldAndRefusedWhenHeld) {
  const fs::path file = blockFile();
  std::ofstream(file) << "leftover garbage of the wrong size";
  auto block = openBlock();
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->created());
  EXPECT_TRUE(allZero(*block));
  EXPECT_EQ(fs::file_size(file), kSize);

  word(*block, 2) = 77;
  // One word less and one word more, 1088 and 1096 bytes: a smaller request is refused just like a
  // larger one.
  for (std::size_t otherSize : {kSize - 4, kSize + 4}) {
    std::error_code ec;
    EXPECT_FALSE(SharedBlock::open(kName, otherSize, ec)) << otherSize;
    EXPECT_EQ(ec, NamedObjectError::InUseWithOtherSize) << otherSize;
  }
  EXPECT_EQ(word(*block, 2), 77u);
  EXPECT_EQ(fs::file_size(file), kSize);
}

}  // namespace
