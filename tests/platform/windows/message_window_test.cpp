// Index of this file:
// [SECTION] The serving child and the fixture
// [SECTION] Records, posts and sends
// [SECTION] Peers, titles and dead windows
// [SECTION] Limits, threads and descriptors

#include "platform/windows/MessageWindow.h"

#include "platform/events/EventLoop.h"
#include "platform/windows/DeadWindows.h"
#include "platform/windows/MessageRecord.h"
#include "platform/windows/WindowConnections.h"
#include "platform/windows/WindowTitles.h"

#include "platform/support/ForkedChild.h"
#include "platform/support/TempRuntimeDir.h"
#include "platform/windows/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vxt::platform::EventLoop;
using vxt::platform::findWindow;
using vxt::platform::Message;
using vxt::platform::MessageRecord;
using vxt::platform::MessageWindow;
using vxt::platform::postMessage;
using vxt::platform::sendMessage;
using vxt::platform::WindowHandle;
using vxt::test::awaitTitle;
using vxt::test::Beacon;
using vxt::test::ForkedChild;
using vxt::test::IdleWindowProcess;
using vxt::test::makeWindow;

namespace {

// [SECTION] The serving child and the fixture

// Messages understood by the serving child.
constexpr uint32_t kCounted = 0x500;  // counted, answers 0
constexpr uint32_t kCount = 0x501;    // answers the number of kCounted seen so far
constexpr uint32_t kEcho = 0x502;     // answers wParam * 2 + lParam
constexpr uint32_t kDie = 0x503;      // the process ends while handling it
constexpr uint32_t kQuit = 0x401;     // stops the loop

// The body of a child that serves a titled window in an event loop until kQuit.
int serveWindow(const char* title) {
  // The return value becomes the child's exit status, so a failing test shows how far the child
  // got: 10 for the window or the loop, 11 for joining them, 12 for a loop that ended with an
  // error. A clean stop gives 0.
  std::error_code ec;
  auto window = MessageWindow::create(title, ec);
  auto loop = EventLoop::create(ec);
  if (!window || !loop) return 10;
  intptr_t counted = 0;
  // What the handler returns is what a sender gets as its result. For a posted message the value
  // goes to nobody.
  ec = loop->addWindow(*window, [&](const Message& m) -> intptr_t {
    switch (m.message) {
      case kCounted:
        ++counted;
        return 0;
      case kCount:
        return counted;
      case kEcho:
        // The cast comes first so that the sum is signed: 20 and -3 give 20 * 2 - 3 = 37.
        return intptr_t(m.wParam) * 2 + m.lParam;
      // _exit runs no destructors, so the window is not taken down in order and its sender gets no
      // answer. Status 3 differs from the statuses this function returns.
      case kDie:
        ::_exit(3);
      // The result 1 still has to reach a sender after stop() was called; the send test checks for
      // it.
      case kQuit:
        loop->stop();
        return 1;
      default:
        return -1;
    }
  });
  if (ec) return 11;
  return loop->run() ? 12 : 0;
}

// A window can be missing in two ways: its node is gone from the folder, or the node is still
// there but no process listens on it. Which one a test meets depends on how the window ended, so
// both count.
bool isMissingWindow(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::connection_refused;
}

// The runtime folder is a member, so it is in place before the test body makes a window or forks a
// child. Tests can therefore compare exact numbers of entries in the window folder.
class MessageWindowTest : public ::testing::Test {
 protected:
  fs::path windowDir() const { return runtime_.objects() / "win"; }
  std::vector<std::string> windowEntries() const {
    // The iterator throws if the folder does not exist, so this is for use after a window call has
    // created it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(windowDir())) names.push_back(entry.path().filename());
    return names;
  }

  // The window folder and the folders above it up to the temporary runtime base.
  void chmodFolders(mode_t mode) const {
    // The walk goes from <base>/velmora/win over <base>/velmora to <base>, and stops before the
    // parent of the base, which is /tmp. The base has to be included because mkdtemp makes it
    // accessible to its owner alone.
    for (fs::path dir = windowDir(); dir != runtime_.objects().parent_path().parent_path(); dir = dir.parent_path())
      ::chmod(dir.c_str(), mode);
  }

  vxt::test::TempRuntimeDir runtime_;
};

}  // namespace

// [SECTION] Records, posts and sends

TEST(MessageRecord, IsLittleEndianAndExactlyOneRecord) {
  // The values differ from byte to byte, so a swapped or shifted field shows. In the 28 bytes the
  // message takes 0 to 3, wParam 4 to 11, lParam 12 to 19 (-2 becomes FE and seven FF), the flags
  // 20 to 23 and the sequence 24 to 27.
  const MessageRecord record{0x11223344u, 0x8877665544332211ull, -2, MessageRecord::kReplyRequested, 7};
  const auto bytes = vxt::platform::encodeRecord(record);
  const unsigned char expected[28] = {0x44, 0x33, 0x22, 0x11, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                      0x77, 0x88, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
  ASSERT_EQ(0, std::memcmp(bytes.data(), expected, sizeof expected));

  auto decoded = vxt::platform::decodeRecord(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->message, record.message);
  EXPECT_EQ(decoded->wParam, record.wParam);
  EXPECT_EQ(decoded->lParam, record.lParam);
  EXPECT_EQ(decoded->flags, record.flags);
  EXPECT_EQ(decoded->sequence, record.sequence);
  // One byte short of a record has to be refused, not filled up.
  EXPECT_FALSE(vxt::platform::decodeRecord(std::span(bytes).first(27)));
}

TEST_F(MessageWindowTest, BurstFromAnotherProcessArrivesCompleteAndInOrder) {
  auto window = makeWindow();
  ASSERT_TRUE(window);
  const WindowHandle target = window->handle();
  // Both parameters use their full width, so a cut to 32 bits would show: the first message
  // carries UINT64_MAX and -1, the last UINT64_MAX - 199 and -200.
  ForkedChild sender([target] {
    for (int i = 0; i < 200; ++i) {
      if (postMessage(target, kCounted, UINT64_MAX - uintptr_t(i), -intptr_t(i) - 1)) return 1;
    }
    return 0;
  });
  ASSERT_EQ(sender.wait(), 0);  // read only after the sender is gone

  for (int i = 0; i < 200; ++i) {
    Message m;
    std::error_code ec;
    ASSERT_TRUE(window->next(m, 10000, ec)) << i << ": " << ec.message();
    EXPECT_EQ(m.message, kCounted);
    EXPECT_EQ(m.wParam, UINT64_MAX - uintptr_t(i));
    EXPECT_EQ(m.lParam, -intptr_t(i) - 1);
  }
  // An empty window is no error: next returns false and leaves the error code clear.
  Message extra;
  std::error_code ec;
  EXPECT_FALSE(window->next(extra, 0, ec));
  EXPECT_FALSE(ec);
}

TEST_F(MessageWindowTest, SendGetsTheHandlersResultAfterEarlierPosts) {
  ForkedChild server([] { return serveWindow("echo server"); });
  const WindowHandle target = awaitTitle("echo server");
  ASSERT_NE(target, 0u);

  intptr_t result = 0;
  ASSERT_FALSE(sendMessage(target, kEcho, 20, -3, 30s, result));
  EXPECT_EQ(result, 37);
  // A value that needs more than 32 bits in both directions. With 64-bit pointers it is 2^61 - 1,
  // and the answer 2^62 - 1 still fits without overflow.
  ASSERT_FALSE(sendMessage(target, kEcho, uintptr_t(INTPTR_MAX / 4), 1, 30s, result));
  EXPECT_EQ(result, INTPTR_MAX / 4 * 2 + 1);

  for (int i = 0; i < 50; ++i) ASSERT_FALSE(postMessage(target, kCounted, 0, 0));
  ASSERT_FALSE(sendMessage(target, kCount, 0, 0, 30s, result));
  EXPECT_EQ(result, 50);  // the posts were handled before the send that followed them

  ASSERT_FALSE(sendMessage(target, kQuit, 0, 0, 30s, result));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(server.wait(), 0);
}

TEST_F(MessageWindowTest, SendEndsAtOnceWhenTheReceiverDies) {
  struct Case {
    const char* name;
    bool killedWhileNotReading;
  };
  // In the first case the receiver has taken the request and ends while handling it; in the second
  // the request still lies unread when the process is killed. The sender must notice both long
  // before its 120 s are over.
  for (const Case& c : {Case{"dies in its handler", false}, Case{"killed, never read", true}}) {
    SCOPED_TRACE(c.name);
    Beacon ready;
    const std::string title = std::string("doomed ") + c.name;
    ForkedChild receiver([&] {
      if (!c.killedWhileNotReading) return serveWindow(title.c_str());
      std::error_code ec;
      auto window = MessageWindow::create(title, ec);
      ready.notify();
      ::pause();
      return 0;
    });
    // The beacon is notified in the killed case alone, so the other case must not wait for it.
    if (c.killedWhileNotReading) {
      ASSERT_TRUE(ready.waitFor());
    }
    const WindowHandle target = awaitTitle(title.c_str());
    ASSERT_NE(target, 0u);

    std::thread killer;
    if (c.killedWhileNotReading) {
      // The kill has to come from a second thread because this one is blocked in sendMessage. The
      // delay gives the send time to be queued and waiting.
      killer = std::thread([&] {
        std::this_thread::sleep_for(100ms);
        receiver.kill();
      });
    }
    intptr_t result = 0;
    const std::error_code ec = sendMessage(target, kDie, 0, 0, 120s, result);
    if (killer.joinable()) killer.join();
    EXPECT_EQ(ec, std::errc::connection_reset) << ec.message();  // not timed_out

    // Once the process is gone for good (a post racing its exit may still be queued).
    if (!c.killedWhileNotReading) {
      // Status 3 shows that the child ended in its kDie handler and not during setup, which would
      // give 10 or 11.
      EXPECT_EQ(receiver.wait(), 3);
    }
    std::error_code again = postMessage(target, kCounted, 0, 0);
    EXPECT_TRUE(isMissingWindow(again)) << again.message();
  }
}

TEST_F(MessageWindowTest, MessagesToAMissingWindowFail) {
  auto window = makeWindow();
  ASSERT_TRUE(window);
  const WindowHandle destroyed = window->handle();
  // This post leaves a connection behind, so the later post to the destroyed window also tests
  // that a cached connection does not pass for a live window.
  ASSERT_FALSE(postMessage(destroyed, kCounted, 0, 0));  // now cached
  window.reset();
  const WindowHandle never = destroyed ^ 0x5A5A5A5Au;

  intptr_t result = 0;
  // Handle 0 is refused as a bad argument and not reported as a missing window.
  EXPECT_EQ(postMessage(0, kCounted, 0, 0), std::errc::invalid_argument);
  EXPECT_TRUE(isMissingWindow(postMessage(never, kCounted, 0, 0)));
  EXPECT_TRUE(isMissingWindow(postMessage(destroyed, kCounted, 0, 0)));
  EXPECT_TRUE(isMissingWindow(sendMessage(destroyed, kEcho, 0, 0, 30s, result)));
  EXPECT_TRUE(isMissingWindow(sendMessage(never, kEcho, 0, 0, 30s, result)));
}

TEST_F(MessageWindowTest, AReceiverThatNeverReadsMakesPostsFailWithoutBlocking) {
  IdleWindowProcess receiver("sluggard");
  const WindowHandle target = receiver.handle();
  ASSERT_NE(target, 0u);

  std::error_code ec;
  int accepted = 0;
  auto slowest = std::chrono::steady_clock::duration::zero();
  // The bound ends the test even if the queue has no limit. The time is taken before the error is
  // looked at, so the refused post is measured too.
  for (; accepted < 1000000; ++accepted) {
    const auto start = std::chrono::steady_clock::now();
    ec = postMessage(target, kCounted, uintptr_t(accepted), 0);
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    if (ec) break;
  }
  EXPECT_EQ(ec, std::errc::resource_unavailable_try_again) << ec.message();
  // 200 is the size of the burst in the earlier test, which has to fit into a window nobody reads
  // yet.
  EXPECT_GE(accepted, 200);
  EXPECT_LT(slowest, 5s);  // a blocked post would hang here, not merely be slow
  RecordProperty("queued_before_full", accepted);

  intptr_t result = 0;
  // A send that finds the queue full fails with the same error as a post and does not wait for its
  // timeout.
  EXPECT_EQ(sendMessage(target, kEcho, 0, 0, 120s, result), std::errc::resource_unavailable_try_again);
}

// [SECTION] Peers, titles and dead windows

TEST_F(MessageWindowTest, ConnectionOfAnotherUserIsDroppedUnread) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  auto window = makeWindow();
  ASSERT_TRUE(window);
  // Let the other user reach the node; the window itself must still refuse it.
  const fs::path node = windowDir() / vxt::platform::handleName(window->handle());
  // 0711 lets others pass through the folders without listing them. Connecting to a Unix socket
  // also needs write permission on its node, hence the 0666 that follows.
  chmodFolders(0711);
  ::chmod(node.c_str(), 0666);

  ForkedChild stranger([&] {
    // The group has to change first: after setuid the process is no longer root and setgid would
    // fail.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 10;
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    std::error_code ec;
    auto address = vxt::platform::socketAddress(node, ec);
    if (fd < 0 || !address || ::connect(fd, address->get(), address->length) != 0) return 11;
    const auto bytes = vxt::platform::encodeRecord(MessageRecord{0xBAD, 1, 2, 0, 0});
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);  // may be refused already
    pollfd p{fd, POLLIN, 0};
    char byte;
    // A dropped connection becomes readable and recv then gives 0 for a close or -1 for a reset.
    // Nothing within 60 s gives status 12.
    const bool dropped = ::poll(&p, 1, 60000) == 1 && ::recv(fd, &byte, 1, 0) <= 0;
    return dropped ? 0 : 12;
  });

  std::optional<int> status;
  std::vector<uint32_t> seen;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // The window keeps reading while the stranger runs, so its record would end up in seen if it
  // were let through. wait(0ms) merely looks whether the child has ended.
  while (!status && std::chrono::steady_clock::now() < deadline) {
    Message m;
    std::error_code ec;
    if (window->next(m, 20, ec)) seen.push_back(m.message);
    status = stranger.wait(0ms);
  }
  EXPECT_EQ(status, 0);
  chmodFolders(0700);
  // A post of the window's own user must still arrive, which shows that the window survived the
  // refusal. Comparing the whole of seen proves that 0xBAD never came.
  ASSERT_FALSE(postMessage(window->handle(), kCounted, 0, 0));
  Message m;
  std::error_code ec;
  ASSERT_TRUE(window->next(m, 10000, ec));
  seen.push_back(m.message);
  EXPECT_EQ(seen, std::vector<uint32_t>{kCounted});
}

TEST_F(MessageWindowTest, FindByTitle) {
  // These titles could not all serve as file names: one contains a slash and one is longer than
  // the 255 bytes a name may usually have. The last one is not ASCII.
  const std::vector<std::string> titles{"VXTAPIHWND", "a/b c\\d", std::string(2000, 'x'), "\xC3\xA9t\xC3\xA9"};
  for (const std::string& title : titles) {
    SCOPED_TRACE(title.substr(0, 20));
    auto window = makeWindow(title);
    ASSERT_TRUE(window);
    std::error_code ec;
    EXPECT_EQ(findWindow(title, ec), window->handle()) << ec.message();
    // A title that merely begins with an existing one is no match.
    EXPECT_EQ(findWindow(title + "!", ec), 0u);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    window.reset();
    EXPECT_EQ(findWindow(title, ec), 0u);
    EXPECT_TRUE(windowEntries().empty());  // destroying removed the node and the title
  }
}

// A child makes a titled window and is killed, which leaves its node and title behind.
bool leaveKilledWindow(const char* title) {
  IdleWindowProcess ghost(title);
  // A zero handle means the child's window never appeared. Callers assert on the result, since
  // their counts of entries rely on the leftovers being there.
  return ghost.handle() != 0 && ghost.kill();
}

TEST_F(MessageWindowTest, FindSkipsAndRemovesWindowsOfEndedProcesses) {
  auto first = makeWindow("shared title");
  auto second = makeWindow("shared title");
  ASSERT_TRUE(first && second);
  std::error_code ec;
  // With two live windows of one title either is a right answer. Once the first is gone it has to
  // be the second.
  const WindowHandle found = findWindow("shared title", ec);
  EXPECT_TRUE(found == first->handle() || found == second->handle());
  first.reset();
  EXPECT_EQ(findWindow("shared title", ec), second->handle());
  second.reset();

  ASSERT_TRUE(leaveKilledWindow("ghost"));
  EXPECT_EQ(windowEntries().size(), 4u);  // its node, title, inbox link and inbox
  // The search itself clears up: it finds the title, sees that its process has ended and removes
  // the four entries.
  EXPECT_EQ(findWindow("ghost", ec), 0u);
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(windowEntries().empty());
}

TEST_F(MessageWindowTest, DeadWindowsAreRemovedAndLiveOnesKept) {
  auto live = makeWindow("live title");
  ASSERT_TRUE(live);
  ASSERT_TRUE(leaveKilledWindow("ghost"));
  // Nodes bound but never published: one left long ago, one whose window is being made.
  const auto unpublished = [&](const std::string& name, time_t age) {
    // bind creates the node and close leaves it in the folder with nobody listening. The time
    // stamp is then set back by age seconds, so the two nodes differ in nothing but name and age.
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    std::error_code ec;
    auto address = vxt::platform::socketAddress(windowDir() / name, ec);
    ASSERT_TRUE(address);
    ASSERT_EQ(::bind(fd, address->get(), address->length), 0);
    ::close(fd);
    const timespec when{::time(nullptr) - age, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, (windowDir() / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  unpublished("new-0badf00d", 3600);
  unpublished("new-0000beef", 0);
  const std::string liveNode = vxt::platform::handleName(live->handle());
  std::vector<std::string> before = windowEntries();
  // Four entries for the live window, four for the ghost and the two bare nodes make ten. The
  // clean-up takes the ghost's four and the hour-old node, which leaves five.
  ASSERT_EQ(before.size(), 10u) << "two windows, each with a title, an inbox link and its process's inbox, and "
                                   "two unpublished nodes";

  vxt::platform::removeDeadWindows();
  std::vector<std::string> after = windowEntries();
  // A directory is listed in no fixed order, so the names are sorted before they are compared by
  // position.
  std::sort(after.begin(), after.end());
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0], liveNode);  // hexadecimal digits sort before the prefixes
  EXPECT_EQ(after[1], fs::read_symlink(windowDir() / ("inbox-of-" + liveNode)).native());
  EXPECT_EQ(after[2], "inbox-of-" + liveNode);
  EXPECT_EQ(after[3], "new-0000beef");
  EXPECT_EQ(after[4].substr(0, 6), "title-");
  // The title entry ends in the window's node name, eight hexadecimal digits, which ties the title
  // to its window.
  EXPECT_EQ(after[4].substr(after[4].size() - 8), liveNode);
  EXPECT_FALSE(postMessage(live->handle(), kCounted, 0, 0));
}

// [SECTION] Limits, threads and descriptors

TEST_F(MessageWindowTest, AFloodPastTheDescriptorLimitNeitherSpinsNorLosesAMessage) {
  constexpr rlim_t kDescriptors = 48;
  ForkedChild server([&] {
    const rlimit limit{kDescriptors, kDescriptors};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 30;
    if (int r = serveWindow("crowded")) return r;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // User and system time are added up in milliseconds, so 0 s and 300000 us count as 300.
    // Waiting in poll costs next to nothing, while a loop that keeps retrying a failing accept
    // would use up the time.
    long cpuMs = usage.ru_utime.tv_sec * 1000 + usage.ru_utime.tv_usec / 1000 + usage.ru_stime.tv_sec * 1000 +
                 usage.ru_stime.tv_usec / 1000;
    return cpuMs < 500 ? 0 : 20;  // a second of flood: spinning would use all of it
  });
  const WindowHandle target = awaitTitle("crowded");
  ASSERT_NE(target, 0u);
  std::error_code ec;
  auto address = vxt::platform::socketAddress(windowDir() / vxt::platform::handleName(target), ec);
  ASSERT_TRUE(address);
  auto connectRaw = [&] {
    // Without blocking, a connection that finds no room fails here at once and does not hang the
    // test.
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::connect(fd, address->get(), address->length), 0) << std::strerror(errno);
    return fd;
  };
  std::vector<int> flood;
  // 96 connections are twice what the child may have open, so part of them stay waiting to be
  // accepted.
  for (rlim_t i = 0; i < 2 * kDescriptors; ++i) flood.push_back(connectRaw());
  // Made while the window is out of descriptors: it waits behind the flood.
  int late = connectRaw();
  auto bytes = vxt::platform::encodeRecord(MessageRecord{kCounted, 0, 0, 0, 0});
  ASSERT_EQ(::send(late, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  // The child is kept short of descriptors for this second, and its processor time is judged by
  // it.
  std::this_thread::sleep_for(1s);
  for (int fd : flood) ::close(fd);

  intptr_t counted = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The question travels on another connection than the late message, so no order holds between
  // them and the first answers may still be 0.
  while (counted == 0 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_FALSE(sendMessage(target, kCount, 0, 0, 10s, counted));
    if (counted == 0) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(counted, 1) << "the message sent during the flood was lost";
  intptr_t result = 0;
  ASSERT_FALSE(sendMessage(target, kQuit, 0, 0, 10s, result));
  EXPECT_EQ(server.wait(), 0) << "20: the window spun while out of descriptors";
  ::close(late);
}

TEST_F(MessageWindowTest, BadTitlesAreRefused) {
  std::error_code ec;
  // The length is given because the text would otherwise end at its zero byte.
  EXPECT_FALSE(MessageWindow::create(std::string_view("a\0b", 3), ec));
  EXPECT_EQ(ec, std::errc::invalid_argument);
  EXPECT_FALSE(MessageWindow::create(std::string(5000, 't'), ec));
  EXPECT_EQ(ec, std::errc::filename_too_long);
  // A refused title must leave nothing in the folder, not even a node that was already bound.
  EXPECT_TRUE(windowEntries().empty());
}

TEST_F(MessageWindowTest, ThreadsShareOneConnectionAndKeepTheirOrder) {
  auto window = makeWindow();
  ASSERT_TRUE(window);
  constexpr int kThreads = 4, kPosts = 500;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      // The counter moves on after an accepted post alone. A full queue means another try with the
      // same number, so the reader sees each thread's numbers without gaps.
      for (int i = 0; i < kPosts;) {
        std::error_code ec = postMessage(window->handle(), kCounted, uintptr_t(t), i);
        if (!ec)
          ++i;
        else if (ec == std::errc::resource_unavailable_try_again)
          std::this_thread::yield();
        else
          return;
      }
    });
  }
  std::vector<intptr_t> nextOf(kThreads, 0);
  for (int received = 0; received < kThreads * kPosts; ++received) {
    Message m;
    std::error_code ec;
    ASSERT_TRUE(window->next(m, 30000, ec)) << ec.message();
    // The value is used as an index on the next line, so it has to be checked first.
    ASSERT_LT(m.wParam, uintptr_t(kThreads));
    // Messages of different threads may mix in any way; what must hold is that each thread's own
    // numbers arrive as 0, 1, 2 and so on.
    EXPECT_EQ(m.lParam, nextOf[m.wParam]++);
  }
  for (auto& s : senders) s.join();
}

TEST_F(MessageWindowTest, DescriptorIsReadableWhileMessagesWait) {
  auto window = makeWindow();
  ASSERT_TRUE(window);
  auto readable = [&](int timeoutMs) {
    pollfd p{window->descriptor(), POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
  };
  ASSERT_FALSE(postMessage(window->handle(), kCounted, 1, 0));
  ASSERT_FALSE(postMessage(window->handle(), kCounted, 2, 0));
  int taken = 0;
  while (taken < 2 && readable(10000)) {
    Message m;
    std::error_code ec;
    // The descriptor may wake a reader without a message for it, so an empty result is accepted as
    // long as there is no error.
    if (window->next(m, 0, ec)) {
      EXPECT_EQ(m.wParam, uintptr_t(++taken));
    }
    ASSERT_FALSE(ec);
  }
  EXPECT_EQ(taken, 2);
  // Once the messages are taken the descriptor has to fall quiet, or a loop polling it would never
  // sleep.
  EXPECT_FALSE(readable(0));
}

TEST_F(MessageWindowTest, DescriptorsDoNotAccumulate) {
  auto openDescriptors = [] {
    size_t count = 0;
    // The iterator's own descriptor is counted too. It is there in each count, so comparisons are
    // not affected.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
  };
  auto round = [&] {
    std::error_code ec;
    EXPECT_FALSE(MessageWindow::create(std::string(5000, 't'), ec));  // fails after binding
    auto window = makeWindow("round");
    auto loop = EventLoop::create(ec);
    ASSERT_TRUE(window && loop);
    ASSERT_FALSE(loop->setTimer(1, 10ms, [](uint32_t) {}));
    ASSERT_FALSE(loop->addWindow(*window, [&](const Message& m) -> intptr_t {
      if (m.message == kQuit) loop->stop();
      return 5;
    }));
    // The loop needs a thread of its own because the send below blocks until the handler has
    // answered.
    std::thread serving([&] { loop->run(); });
    const WindowHandle found = findWindow("round", ec);
    intptr_t result = 0;
    EXPECT_FALSE(postMessage(found, kCounted, 0, 0));
    EXPECT_FALSE(sendMessage(found, kEcho, 0, 0, 30s, result));
    EXPECT_FALSE(postMessage(found, kQuit, 0, 0));
    serving.join();
  };
  std::vector<size_t> counts;
  for (int i = 0; i < 3; ++i) {
    round();
    counts.push_back(openDescriptors());
  }
  // Later rounds are compared with the first and not with the state before it, so what the process
  // opens once and keeps is not taken for a leak.
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_EQ(counts[2], counts[0]);
  EXPECT_TRUE(windowEntries().empty());
}
