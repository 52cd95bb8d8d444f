/*
 * Keeps a bounded first-in, first-out queue behind a mutex and mirrors "not empty" in an eventfd,
 * so a reader can poll the descriptor and then take records with front and pop. The push that ends
 * emptiness signals the eventfd, and the pop that restores it resets it. Both happen under the
 * mutex; otherwise a push between the emptying and the reset could lose its signal and leave a
 * record waiting unseen.
 */
#include "platform/windows/WindowQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace vxt::platform {

std::shared_ptr<WindowQueue> WindowQueue::create(std::error_code& ec) {
  UniqueFd ready(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!ready) {
    ec = {errno, std::system_category()};
    return nullptr;
  }
  return std::shared_ptr<WindowQueue>(new WindowQueue(std::move(ready)));
}

WindowQueue::Pushed WindowQueue::push(const Delivery& delivery) {
  std::lock_guard lock(mutex_);
  // The exchange returns the old flag, so the first refused push gives FirstDropped and later ones
  // Dropped. Only emptying the queue clears the flag: if the reader takes one record and the queue
  // fills again, the next refusal is still Dropped.
  if (deliveries_.size() >= kCapacity) return std::exchange(dropping_, true) ? Pushed::Dropped : Pushed::FirstDropped;
  deliveries_.push_back(delivery);
  if (deliveries_.size() == 1) {
    const uint64_t one = 1;
    while (::write(ready_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
  return Pushed::Queued;
}

// Hands out a copy and leaves the record queued, so it still counts for holdsEarlier and the
// capacity until pop.
std::optional<Delivery> WindowQueue::front() {
  std::lock_guard lock(mutex_);
  if (deliveries_.empty()) return std::nullopt;
  return deliveries_.front();
}

void WindowQueue::pop() {
  std::lock_guard lock(mutex_);
  if (deliveries_.empty()) return;
  deliveries_.pop_front();
  if (deliveries_.empty()) {
    dropping_ = false;
    // One read takes the whole eventfd counter back to 0, which ends POLLIN.
    uint64_t count = 0;
    while (::read(ready_.get(), &count, sizeof count) < 0 && errno == EINTR) {
    }
  }
}

bool WindowQueue::holdsEarlier(long sender, uint32_t sequence) {
  std::lock_guard lock(mutex_);
  return std::any_of(deliveries_.begin(), deliveries_.end(), [&](const Delivery& d) {
    return d.sender == sender && sequenceBefore(d.record.sequence, sequence);
  });
}

}  // namespace vxt::platform
