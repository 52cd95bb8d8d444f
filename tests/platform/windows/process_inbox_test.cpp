// Batches: one packet per receiving process, handed to its windows by the process's inbox.
#include "platform/windows/ProcessInbox.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/events/EventLoop.h"
#include "platform/support/ForkedChild.h"
#include "platform/support/TempRuntimeDir.h"
#include "platform/windows/MessageRecord.h"
#include "platform/windows/MessageWindow.h"
#include "platform/windows/WindowConnections.h"
#include "platform/windows/support/WindowTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vxt::platform::Message;
using vxt::platform::MessageWindow;
using vxt::platform::WindowConnections;
using vxt::platform::WindowHandle;
using vxt::test::awaitTitle;
using vxt::test::ForkedChild;
using vxt::test::IdleWindowProcess;
using vxt::test::makeWindow;
using Addressed = WindowConnections::Addressed;

constexpr uint32_t kCounted = 0x500;
constexpr uint32_t kCount = 0x501;  // answers the number of kCounted seen so far
constexpr uint32_t kQuit = 0x401;

void postBatch(std::initializer_list<Addressed> messages) {
  WindowConnections::process().postBatch(std::vector<Addressed>(messages));
}

// The wParams of the next `count` messages, each waited for at most 10 s.
std::vector<uintptr_t> take(MessageWindow& window, size_t count) {
  std::vector<uintptr_t> seen;
  for (Message m; seen.size() < count;) {
    std::error_code ec;
    if (!window.next(m, 10000, ec)) break;
    seen.push_back(m.wParam);
  }
  return seen;
}

class ProcessInboxTest : public ::testing::Test {
 protected:
  fs::path windowDir() const { return runtime_.objects() / "win"; }
  vxt::test::TempRuntimeDir runtime_;
};

// One process mixes batches to two windows with posts straight to one of them; each
// window sees that process's messages in the order made, read as they come or after.
TEST_F(ProcessInboxTest, OneSendersBatchesAndPostsKeepTheirOrder) {
  for (bool readWhileSending : {false, true}) {
    SCOPED_TRACE(readWhileSending ? "read while sending" : "read after the sender ended");
    auto both = makeWindow();
    auto batchedOnly = makeWindow();
    ASSERT_TRUE(both && batchedOnly);
    const WindowHandle a = both->handle();
    const WindowHandle b = batchedOnly->handle();
    constexpr uintptr_t kMessages = 900;
    ForkedChild sender([=] {
      for (uintptr_t i = 0; i < kMessages; ++i) {
        const Message m{kCounted, i, 0};
        if (i % 3 == 0)
          postBatch({{a, m}, {b, m}});
        else if (i % 3 == 1 && vxt::platform::postMessage(a, kCounted, i, 0))
          return 1;
        else if (i % 3 == 2)
          postBatch({{a, m}});
      }
      return 0;
    });
    if (!readWhileSending) {
      ASSERT_EQ(sender.wait(), 0);
    }
    std::vector<uintptr_t> expectedA(kMessages), expectedB;
    for (uintptr_t i = 0; i < kMessages; ++i) {
      expectedA[i] = i;
      if (i % 3 == 0) expectedB.push_back(i);
    }
    EXPECT_EQ(take(*both, kMessages), expectedA);
    EXPECT_EQ(take(*batchedOnly, expectedB.size()), expectedB);
    EXPECT_EQ(sender.wait(), 0);
  }
}

// As with a post, a batch is in the window once postBatch returned: a look without
// waiting finds it, whatever the inbox's thread has done meanwhile.
TEST_F(ProcessInboxTest, ABatchIsThereOnceThePostReturns) {
  auto window = makeWindow();
  ASSERT_TRUE(window);
  const WindowHandle target = window->handle();
  vxt::test::Beacon posted;
  ForkedChild sender([&] {
    for (uintptr_t i = 0; i < 200; ++i) {
      postBatch({{target, Message{kCounted, i, 0}}});
      posted.notify();
    }
    return 0;
  });
  for (uintptr_t i = 0; i < 200; ++i) {
    ASSERT_TRUE(posted.waitFor());
    Message m;
    std::error_code ec;
    ASSERT_TRUE(window->next(m, 0, ec)) << i;
    EXPECT_EQ(m.wParam, i);
  }
  EXPECT_EQ(sender.wait(), 0);
}

// The batches a process posted are handled before a message it sends afterwards.
TEST_F(ProcessInboxTest, ASendIsHandledAfterTheBatchesBeforeIt) {
  ForkedChild server([] {
    std::error_code ec;
    auto window = MessageWindow::create("counting server", ec);
    auto loop = vxt::platform::EventLoop::create(ec);
    if (!window || !loop) return 10;
    intptr_t counted = 0;
    loop->addWindow(*window, [&](const Message& m) -> intptr_t {
      if (m.message == kCounted) ++counted;
      if (m.message == kQuit) loop->stop();
      return m.message == kCount ? counted : 0;
    });
    return loop->run() ? 11 : 0;
  });
  const WindowHandle target = awaitTitle("counting server");
  ASSERT_NE(target, 0u);
  for (intptr_t round = 1; round <= 20; ++round) {
    for (int i = 0; i < 50; ++i) postBatch({{target, Message{kCounted, 0, 0}}});
    intptr_t counted = 0;
    ASSERT_FALSE(vxt::platform::sendMessage(target, kCount, 0, 0, 30s, counted));
    ASSERT_EQ(counted, round * 50);
  }
  ASSERT_FALSE(vxt::platform::postMessage(target, kQuit, 0, 0));
  EXPECT_EQ(server.wait(), 0);
}

// A window that never reads fills its queue and loses what comes after; the other window
// of its process and the sender go on.
TEST_F(ProcessInboxTest, AWindowThatNeverReadsHoldsUpNoOtherWindowOfItsProcess) {
  constexpr uintptr_t kBatches = vxt::platform::WindowQueue::kCapacity + 2000;
  ForkedChild receiver([] {
    std::error_code ec;
    auto stuck = MessageWindow::create("stuck", ec);
    auto reader = MessageWindow::create("reader", ec);
    if (!stuck || !reader) return 10;
    uintptr_t next = 0;
    for (Message m; reader->next(m, 60000, ec) && m.message != kQuit;) {
      if (m.message == kCounted && m.wParam != next++) return 11;
    }
    if (next != kBatches) return 12;
    // The stuck window kept the first records that came, in order, up to its capacity.
    uintptr_t kept = 0;
    for (Message m; stuck->next(m, 0, ec); ++kept) {
      if (m.wParam != kept) return 13;
    }
    return kept == vxt::platform::WindowQueue::kCapacity ? 0 : 14;
  });
  const WindowHandle stuck = awaitTitle("stuck");
  const WindowHandle reader = awaitTitle("reader");
  ASSERT_TRUE(stuck && reader);
  for (uintptr_t i = 0; i < kBatches; ++i) {
    postBatch({{stuck, Message{kCounted, i, 0}}, {reader, Message{kCounted, i, 0}}});
    // Paced by the reader, which answers a send once it has taken what came before it.
    intptr_t ignored = 0;
    if (i % 1000 == 999) {
      ASSERT_FALSE(vxt::platform::sendMessage(reader, kCount, 0, 0, 30s, ignored));
    }
  }
  ASSERT_FALSE(vxt::platform::postMessage(reader, kQuit, 0, 0));
  EXPECT_EQ(receiver.wait(), 0);
}

// Batches queued by the thousand leave another process's post its turn soon.
TEST_F(ProcessInboxTest, AFloodOfBatchesLeavesOthersTheirTurn) {
  auto window = makeWindow();
  ASSERT_TRUE(window);
  const WindowHandle target = window->handle();
  constexpr uint32_t kMarker = 0x510;
  ForkedChild flood([=] {
    for (uintptr_t i = 0; i < 3000; ++i) postBatch({{target, Message{kCounted, i, 0}}});
    return 0;
  });
  ASSERT_EQ(flood.wait(), 0);
  ForkedChild other([=] { return vxt::platform::postMessage(target, kMarker, 0, 0) ? 1 : 0; });
  ASSERT_EQ(other.wait(), 0);
  size_t taken = 0;
  for (Message m; taken < 3001; ++taken) {
    std::error_code ec;
    ASSERT_TRUE(window->next(m, 10000, ec)) << taken;
    if (m.message == kMarker) break;
  }
  EXPECT_LT(taken, 40u);  // a few turns of the queue, not the whole flood
}

// Packets that are no batch end their connection; the inbox goes on serving the others.
TEST_F(ProcessInboxTest, BadPacketsEndTheirConnectionOnly) {
  auto window = makeWindow();
  ASSERT_TRUE(window);
  const fs::path inbox =
      windowDir() / fs::read_symlink(windowDir() / ("inbox-of-" + vxt::platform::handleName(window->handle())));
  using vxt::platform::AddressedRecord;
  using vxt::platform::MessageRecord;
  const auto batchOf = [](std::vector<AddressedRecord> records) { return vxt::platform::encodeBatch(records); };
  const AddressedRecord good{window->handle(), MessageRecord{kCounted, 1, 0, 0, 0}};
  struct Case {
    const char* name;
    std::vector<std::byte> packet;
  };
  const std::vector<Case> cases{
      {"a bare record", std::vector<std::byte>(vxt::platform::kMessageRecordSize)},
      {"a record and a half", std::vector<std::byte>(vxt::platform::kAddressedRecordSize * 3 / 2)},
      {"too many records", batchOf(std::vector<AddressedRecord>(vxt::platform::kMaxBatchRecords + 1, good))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxt::platform::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    std::error_code ec;
    auto address = vxt::platform::socketAddress(inbox, ec);
    ASSERT_TRUE(address);
    ASSERT_EQ(::connect(fd.get(), address->get(), address->length), 0);
    ASSERT_EQ(::send(fd.get(), c.packet.data(), c.packet.size(), MSG_NOSIGNAL), ssize_t(c.packet.size()));
    Message none;
    EXPECT_FALSE(window->next(none, 100, ec));  // the window's reader serves the inbox
    char byte;
    EXPECT_EQ(::recv(fd.get(), &byte, 1, MSG_DONTWAIT), 0);  // closed by the inbox
  }
  // Records a batch may not carry, or for windows it does not have, are passed over.
  AddressedRecord send = good, reply = good, elsewhere = good;
  send.record.flags = MessageRecord::kReplyRequested;
  reply.record.flags = MessageRecord::kReply;
  elsewhere.window ^= 0x5A5A5A5Au;
  AddressedRecord last = good;
  last.record.wParam = 2;
  vxt::platform::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  std::error_code ec;
  auto address = vxt::platform::socketAddress(inbox, ec);
  ASSERT_EQ(::connect(fd.get(), address->get(), address->length), 0);
  const std::vector<std::byte> mixed = batchOf({send, reply, elsewhere, good, last});
  ASSERT_EQ(::send(fd.get(), mixed.data(), mixed.size(), MSG_NOSIGNAL), ssize_t(mixed.size()));
  EXPECT_EQ(take(*window, 2), (std::vector<uintptr_t>{1, 2}));
  Message extra;
  EXPECT_FALSE(window->next(extra, 0, ec));
}

// A batch naming windows of a process that ended reaches the live ones all the same.
TEST_F(ProcessInboxTest, WindowsOfAnEndedProcessAreSkipped) {
  IdleWindowProcess ghost("ghost");
  const WindowHandle dead = ghost.handle();
  ASSERT_NE(dead, 0u);
  auto live = makeWindow();
  ASSERT_TRUE(live);
  postBatch({{dead, Message{kCounted, 1, 0}}, {live->handle(), Message{kCounted, 1, 0}}});
  ASSERT_TRUE(ghost.kill());
  for (uintptr_t i = 2; i <= 3; ++i)
    postBatch({{dead, Message{kCounted, i, 0}}, {live->handle(), Message{kCounted, i, 0}}});
  EXPECT_EQ(take(*live, 3), (std::vector<uintptr_t>{1, 2, 3}));
}

}  // namespace
