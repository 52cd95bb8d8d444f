#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "platform/core/UniqueFd.h"
#include "platform/windows/ListeningSocket.h"
#include "platform/windows/MessageWindow.h"

namespace vxt::platform {

// A thread's message loop: message windows, periodic timers (as SetTimer/KillTimer) and
// other descriptors (device monitors, the mixer), each with a callback run on the
// loop's thread. Everything but stop() is called on that thread (or before run()).
class EventLoop {
 public:
  using Callback = std::function<void()>;
  using TimerCallback = std::function<void(uint32_t id)>;
  using ConnectionCallback = std::function<void(ListeningSocket::Accepted connection)>;

  static std::unique_ptr<EventLoop> create(std::error_code& ec);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Calls `callback` while fd is readable (level-triggered). The loop does not own fd;
  // a callback may be called once more after its source became quiet, so it must not
  // block on a read.
  std::error_code watch(int fd, Callback callback);
  void unwatch(int fd);

  // Hands each connection of `listener` to `onConnection` as it is accepted; out of
  // descriptors the listener rests instead of waking the loop (ListeningSocket). The
  // listener must stay alive until it is unwatched or the loop is destroyed.
  std::error_code watchListener(ListeningSocket& listener, ConnectionCallback onConnection);
  void unwatchListener(const ListeningSocket& listener);

  // Delivers the window's messages to `handler`; the window must stay alive until it is
  // removed or the loop is destroyed.
  std::error_code addWindow(MessageWindow& window, MessageHandler handler);
  void removeWindow(const MessageWindow& window);

  // Periodic timer: fires every `period` from now until killed, once per expiry seen
  // (expiries missed while busy are coalesced, as WM_TIMER is). Setting an id that
  // exists restarts it. Periods below 10 ms become 10 ms, as on Windows.
  std::error_code setTimer(uint32_t id, std::chrono::milliseconds period, TimerCallback callback);
  bool killTimer(uint32_t id);  // false when no such timer

  // Runs until stop(); returns at once when stop() came before.
  std::error_code run();

  // Any thread: run() returns as soon as the callback it is in returns, and starts no
  // further callback or message.
  void stop();

 private:
  struct Source {
    Callback onReady;
    UniqueFd owned;  // the timer's descriptor; empty for watched descriptors
  };

  EventLoop(UniqueFd epoll, UniqueFd wake);
  std::error_code add(int fd, std::shared_ptr<Source> source);

  UniqueFd epoll_;
  UniqueFd wake_;
  std::atomic<bool> stopping_{false};
  std::unordered_map<int, std::shared_ptr<Source>> sources_;
  std::unordered_map<uint32_t, int> timers_;  // id -> timer descriptor
};

}  // namespace vxt::platform
