/*
 * Lets the thread that holds the shared mutex exclusively nest further changes by counting depth.
 */
#include "api/SessionGate.h"

namespace vxt::api {

void SessionGate::change() {
  if (changingHere()) {
    ++depth_;
    return;
  }
  mutex_.lock();
  owner_.store(std::this_thread::get_id());
  depth_ = 1;
}

void SessionGate::endChange() {
  if (--depth_ > 0) return;
  // Cleared before the unlock, or it could erase the next holder's id.
  owner_.store(std::thread::id());
  mutex_.unlock();
}

void SessionGate::use() { mutex_.lock_shared(); }

void SessionGate::endUse() { mutex_.unlock_shared(); }

}  // namespace vxt::api
