#pragma once
#include <cstdint>

namespace vxt::skin {

// Sent to every registered window after a new skin (not the first) has been made current,
// while its images are still the manager's new images.
inline constexpr std::uint32_t WM_PX_SKIN_CHANGED = 0x2400;

// A window as the skin library addresses it: the skinned controls implement this, and a
// message is delivered synchronously, as a sent window message is.
class PxWindow {
 public:
  virtual ~PxWindow() = default;
  virtual std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

}  // namespace vxt::skin
