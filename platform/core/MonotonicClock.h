#pragma once
#include <chrono>
#include <cstdint>

namespace vxt::platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
inline uint32_t monotonicMilliseconds32() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace vxt::platform
