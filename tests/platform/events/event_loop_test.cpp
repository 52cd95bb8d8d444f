/*
 * Drives an EventLoop through timers, watched descriptors and message windows. A LoopThread puts
 * run() on a second thread, so that a test can limit its wait or act while the loop blocks. The
 * callbacks write to plain locals, which the test reads only after endsWithin() has returned true
 * and the run is over; a flag shared while threads still run is atomic. A LoopThread must be
 * declared after its loop, so that it ends the run before the loop is destroyed.
 */
#include "platform/events/EventLoop.h"

#include "platform/windows/WindowConnections.h"

#include "platform/support/TempRuntimeDir.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using vxt::platform::EventLoop;
using vxt::platform::Message;
using vxt::platform::MessageWindow;
using vxt::platform::UniqueFd;

namespace {

std::unique_ptr<EventLoop> makeLoop() {
  std::error_code ec;
  auto loop = EventLoop::create(ec);
  EXPECT_TRUE(loop) << ec.message();
  return loop;
}

// Runs the loop on its own thread; stop() ends it, and the destructor makes sure it ends.
class LoopThread {
 public:
  explicit LoopThread(EventLoop& loop) : loop_(loop) {
    done_ = std::async(std::launch::async, [this] { return loop_.run(); });
  }
  ~LoopThread() {
    // get() in endsWithin() leaves the future invalid, so a run that was seen to end is not
    // stopped again. After a timeout it is still valid, and the loop is stopped here.
    if (done_.valid()) {
      loop_.stop();
      done_.wait();
    }
  }
  // True when run() returned without error within `bound`.
  bool endsWithin(std::chrono::milliseconds bound) {
    // A timeout leaves the future untouched for the destructor.
    if (done_.wait_for(bound) != std::future_status::ready) return false;
    // An error code converts to true when it holds an error. get() uses the future up, so do not
    // call this again once the run has ended.
    return !done_.get();
  }

 private:
  EventLoop& loop_;
  std::future<std::error_code> done_;
};

}  // namespace

TEST(EventLoop, TimersRepeatUntilKilledFromTheirOwnCallback) {
  auto loop = makeLoop();
  ASSERT_TRUE(loop);
  std::vector<uint32_t> fired;
  int countWhenChecked = -1;
  ASSERT_FALSE(loop->setTimer(1, 5ms, [&](uint32_t id) {
    fired.push_back(id);
    // The third firing kills the timer from inside its own callback. The check comes 150 ms later,
    // room for some thirty more firings at 5 ms.
    if (fired.size() == 3) {
      EXPECT_TRUE(loop->killTimer(1));
      // Long enough for timer 1 to have fired again had the kill not worked.
      loop->setTimer(2, 150ms, [&](uint32_t) {
        countWhenChecked = int(fired.size());
        loop->stop();
      });
    }
  }));
  LoopThread thread(*loop);
  ASSERT_TRUE(thread.endsWithin(30s));
  EXPECT_EQ(countWhenChecked, 3);
  EXPECT_EQ(fired, (std::vector<uint32_t>{1, 1, 1}));
  EXPECT_FALSE(loop->killTimer(1));
  // Timer 2 has fired but was never killed, and timers repeat, so it still exists.
  EXPECT_TRUE(loop->killTimer(2));
}

TEST(EventLoop, SettingAnExistingTimerReplacesIt) {
  auto loop = makeLoop();
  ASSERT_TRUE(loop);
  int oldFired = 0;
  ASSERT_FALSE(loop->setTimer(7, 10ms, [&](uint32_t) { ++oldFired; }));
  // The old timer was due at 10 ms and the new one ends the loop at 20 ms, so a surviving old
  // timer would have had time to count.
  ASSERT_FALSE(loop->setTimer(7, 20ms, [&](uint32_t id) {
    EXPECT_EQ(id, 7u);
    loop->stop();
  }));
  LoopThread thread(*loop);
  ASSERT_TRUE(thread.endsWithin(30s));
  EXPECT_EQ(oldFired, 0);
}

TEST(EventLoop, StopFromAnotherThreadEndsABlockedLoop) {
  auto loop = makeLoop();
  ASSERT_TRUE(loop);
  loop->stop();  // before run(): run() returns at once
  ASSERT_FALSE(loop->run());

  // The early stop() must be used up by that first run(). If it carried over, the next run would
  // end before the timer fired and the wait for `ticked` would not finish.
  std::atomic<bool> ticked{false};
  ASSERT_FALSE(loop->setTimer(1, 10ms, [&](uint32_t) {
    ticked = true;
    loop->killTimer(1);  // from now on the loop has nothing to do but wait
  }));
  LoopThread thread(*loop);
  while (!ticked) std::this_thread::sleep_for(1ms);
  loop->stop();
  EXPECT_TRUE(thread.endsWithin(10s));
}

TEST(EventLoop, StopInsideACallbackRunsNoFurtherCallback) {
  auto loop = makeLoop();
  ASSERT_TRUE(loop);
  // Starts at 1, so it is readable from the outset, and it stays so because no callback reads it.
  UniqueFd first(::eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK));
  UniqueFd second(::eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK));
  int calls = 0;
  // Both descriptors share one callback, so the test holds whichever of them is served first.
  auto stopping = [&] {
    ++calls;
    loop->stop();
  };
  ASSERT_FALSE(loop->watch(first.get(), stopping));
  ASSERT_FALSE(loop->watch(second.get(), stopping));
  ASSERT_FALSE(loop->run());  // both are readable: the first callback ends the run
  EXPECT_EQ(calls, 1);

  loop->unwatch(first.get());
  loop->unwatch(second.get());
  // Keeps the second run going for 10 ms, in which a descriptor still watched would raise `calls`.
  ASSERT_FALSE(loop->setTimer(1, 10ms, [&](uint32_t) { loop->stop(); }));
  ASSERT_FALSE(loop->run());
  EXPECT_EQ(calls, 1);  // unwatched descriptors are quiet although still readable
}

TEST(EventLoop, WindowHandlerAnswersSendsAndSeesPostsInOrder) {
  vxt::test::TempRuntimeDir runtime;
  auto loop = makeLoop();
  std::error_code ec;
  auto window = MessageWindow::create({}, ec);
  ASSERT_TRUE(loop && window) << ec.message();
  std::vector<uintptr_t> posted;
  ASSERT_FALSE(loop->addWindow(*window, [&](const Message& m) -> intptr_t {
    // The test's own message numbers: 0x500 records its value, 0x501 answers with ten times the
    // number recorded, 0x401 ends the loop.
    if (m.message == 0x401) loop->stop();
    if (m.message == 0x500) posted.push_back(m.wParam);
    return m.message == 0x501 ? intptr_t(posted.size()) * 10 : 0;
  }));
  LoopThread thread(*loop);

  // More posts than one wake-up handles, so the handler is re-entered by the loop.
  for (uintptr_t i = 0; i < 300; ++i) ASSERT_FALSE(vxt::platform::postMessage(window->handle(), 0x500, i, 0));
  intptr_t result = 0;
  ASSERT_FALSE(vxt::platform::sendMessage(window->handle(), 0x501, 0, 0, 30s, result));
  // 300 posts times 10: the send was answered only after all the earlier posts had been handled.
  EXPECT_EQ(result, 3000);
  ASSERT_FALSE(vxt::platform::postMessage(window->handle(), 0x401, 0, 0));
  ASSERT_TRUE(thread.endsWithin(30s));
  ASSERT_EQ(posted.size(), 300u);
  for (uintptr_t i = 0; i < posted.size(); ++i) EXPECT_EQ(posted[i], i);
}

TEST(EventLoop, TimersKeepFiringDuringAFloodOfPosts) {
  vxt::test::TempRuntimeDir runtime;
  auto loop = makeLoop();
  std::error_code ec;
  auto window = MessageWindow::create({}, ec);
  ASSERT_TRUE(loop && window) << ec.message();
  // A handler slower than the flood, so messages never stop waiting.
  ASSERT_FALSE(loop->addWindow(*window, [&](const Message&) -> intptr_t {
    std::this_thread::sleep_for(20us);
    return 0;
  }));
  // Only this timer ends the loop. A loop that first emptied its message queue would not get to it
  // and would run into the 30 s limit.
  ASSERT_FALSE(loop->setTimer(1, 50ms, [&](uint32_t) { loop->stop(); }));
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    while (flooding) vxt::platform::postMessage(window->handle(), 0x500, 0, 0);
  });
  LoopThread thread(*loop);
  // Kept in a variable rather than asserted here: leaving the test with `flood` unjoined would
  // terminate the program. The flag must be cleared before join(), or the thread would not end.
  const bool ended = thread.endsWithin(30s);
  flooding = false;
  flood.join();
  EXPECT_TRUE(ended);
}
