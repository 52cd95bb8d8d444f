#include "platform/events/EventLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/EpollWatch.h"

namespace vxt::platform {
namespace {

constexpr std::chrono::milliseconds kMinimumTimerPeriod{10};
// Messages handled per wake-up of a window, so that a flood of posts cannot starve
// timers and the other sources.
constexpr int kMessagesPerWake = 64;

std::error_code lastError() { return {errno, std::system_category()}; }

}  // namespace

EventLoop::EventLoop(UniqueFd epoll, UniqueFd wake) : epoll_(std::move(epoll)), wake_(std::move(wake)) {}

EventLoop::~EventLoop() = default;

std::unique_ptr<EventLoop> EventLoop::create(std::error_code& ec) {
  UniqueFd epoll(::epoll_create1(EPOLL_CLOEXEC));
  UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!epoll || !wake) {
    ec = lastError();
    return nullptr;
  }
  ec = watchReadable(epoll.get(), wake.get());
  if (ec) return nullptr;
  ec.clear();
  return std::unique_ptr<EventLoop>(new EventLoop(std::move(epoll), std::move(wake)));
}

std::error_code EventLoop::add(int fd, std::shared_ptr<Source> source) {
  if (std::error_code ec = watchReadable(epoll_.get(), fd)) return ec;
  sources_[fd] = std::move(source);
  return {};
}

std::error_code EventLoop::watch(int fd, Callback callback) {
  return add(fd, std::make_shared<Source>(Source{std::move(callback), UniqueFd()}));
}

void EventLoop::unwatch(int fd) {
  if (sources_.erase(fd)) ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
}

// The listener adds and removes itself in the epoll set while it rests; the loop only
// looks its sources up by descriptor.
std::error_code EventLoop::watchListener(ListeningSocket& listener, ConnectionCallback onConnection) {
  if (std::error_code ec = listener.watchIn(epoll_.get())) return ec;
  auto accept = [&listener, onConnection = std::move(onConnection)] {
    std::vector<ListeningSocket::Accepted> accepted;
    std::error_code ignored;  // what cannot be accepted now waits in the backlog
    listener.acceptPending(accepted, ignored);
    for (ListeningSocket::Accepted& connection : accepted) onConnection(std::move(connection));
  };
  sources_[listener.descriptor()] = std::make_shared<Source>(Source{std::move(accept), UniqueFd()});
  sources_[listener.pauseDescriptor()] =
      std::make_shared<Source>(Source{[&listener] { listener.resume(); }, UniqueFd()});
  return {};
}

void EventLoop::unwatchListener(const ListeningSocket& listener) {
  unwatch(listener.descriptor());
  unwatch(listener.pauseDescriptor());
}

std::error_code EventLoop::addWindow(MessageWindow& window, MessageHandler handler) {
  return watch(window.descriptor(), [this, &window, handler = std::move(handler)] {
    std::error_code ec;
    for (int i = 0; i < kMessagesPerWake && !stopping_; ++i) {
      if (!window.dispatchOne(handler, ec)) break;
    }
  });
}

void EventLoop::removeWindow(const MessageWindow& window) { unwatch(window.descriptor()); }

std::error_code EventLoop::setTimer(uint32_t id, std::chrono::milliseconds period, TimerCallback callback) {
  killTimer(id);
  UniqueFd fd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!fd) return lastError();
  period = std::max(period, kMinimumTimerPeriod);
  const timespec interval{time_t(period.count() / 1000), long(period.count() % 1000) * 1000000};
  const itimerspec spec{interval, interval};
  if (::timerfd_settime(fd.get(), 0, &spec, nullptr) != 0) return lastError();
  const int key = fd.get();
  auto onReady = [key, id, callback = std::move(callback)] {
    uint64_t expiries = 0;
    if (::read(key, &expiries, sizeof expiries) == sizeof expiries) callback(id);
  };
  std::error_code ec = add(key, std::make_shared<Source>(Source{std::move(onReady), std::move(fd)}));
  if (!ec) timers_[id] = key;
  return ec;
}

bool EventLoop::killTimer(uint32_t id) {
  auto timer = timers_.find(id);
  if (timer == timers_.end()) return false;
  unwatch(timer->second);
  timers_.erase(timer);
  return true;
}

std::error_code EventLoop::run() {
  std::error_code ec;
  auto drainWake = [this] {
    uint64_t count = 0;
    while (::read(wake_.get(), &count, sizeof count) == sizeof count) {
    }
  };
  while (!stopping_) {
    epoll_event events[32];
    int count = ::epoll_wait(epoll_.get(), events, 32, -1);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      ec = lastError();
      break;
    }
    for (int i = 0; i < count && !stopping_; ++i) {
      if (events[i].data.fd == wake_.get()) {
        drainWake();  // a stop() that came late for the previous run()
        continue;
      }
      auto found = sources_.find(events[i].data.fd);
      if (found == sources_.end()) continue;           // removed by an earlier callback
      std::shared_ptr<Source> source = found->second;  // survives its own removal
      source->onReady();
    }
  }
  drainWake();
  stopping_ = false;
  return ec;
}

void EventLoop::stop() {
  stopping_ = true;
  const uint64_t one = 1;
  while (::write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
  }
}

}  // namespace vxt::platform
