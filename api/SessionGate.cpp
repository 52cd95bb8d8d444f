#include "api/SessionGate.h"

namespace vxt::api {

void SessionGate::change() {
  if (changingHere()) {
    ++depth_;
    return;
  }
  std::unique_lock lock(mutex_);
  const uint64_t ticket = ticketsOut_++;
  turn_.wait(lock, [&] { return ticket == ticketsDone_ && !changing_ && using_ == 0; });
  changing_ = true;
  owner_.store(std::this_thread::get_id());
  depth_ = 1;
}

void SessionGate::endChange() {
  if (--depth_ > 0) return;
  owner_.store(std::thread::id());
  {
    std::lock_guard lock(mutex_);
    changing_ = false;
    ++ticketsDone_;
    // The uses that waited for this change go in before the next change can.
    using_ += waitingUses_;
    waitingUses_ = 0;
    ++usePhase_;
  }
  turn_.notify_all();
}

void SessionGate::use() {
  std::unique_lock lock(mutex_);
  if (!changing_ && ticketsOut_ == ticketsDone_) {
    ++using_;
    return;
  }
  ++waitingUses_;
  const uint64_t phase = usePhase_;
  turn_.wait(lock, [&] { return usePhase_ != phase; });
}

void SessionGate::endUse() {
  bool last = false;
  {
    std::lock_guard lock(mutex_);
    last = --using_ == 0;
  }
  if (last) turn_.notify_all();
}

}  // namespace vxt::api
