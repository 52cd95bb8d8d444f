#pragma once
#include <cstdint>

namespace vxt::api {

// A reset told to the clients and followed by another reset within two seconds: the second
// is not told, and the next reset starts a new pair. Times are milliseconds of a 32-bit
// clock; the distance, not the sum, stays right when it wraps (every 49.7 days).
class DoublePressFilter {
 public:
  static constexpr uint32_t kWindowMs = 2000;

  // True when the press is the second of a double press.
  bool swallows(uint32_t code, uint32_t nowMs);
  // The press reached at least one client.
  void told(uint32_t code, uint32_t nowMs);

 private:
  static constexpr uint32_t kNoCode = 0xFFFFFFFFu;

  uint32_t lastCode_ = kNoCode;
  uint32_t lastTime_ = 0;
};

}  // namespace vxt::api
