#pragma once
#include <utility>

namespace vxt::skin {

// How a control tells its owner of something: it calls the owner's callback, when one is
// set. The call runs on a copy, since the owner may destroy the control, and the callback
// with it, while it handles the call.
template <typename Callback, typename... Args>
void Tell(const Callback& callback, Args&&... args) {
  if (!callback) return;
  const Callback copy = callback;
  copy(std::forward<Args>(args)...);
}

}  // namespace vxt::skin
