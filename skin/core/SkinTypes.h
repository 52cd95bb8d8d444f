#pragma once
#include <cstdint>

namespace vxt::skin {

// A colour as 0x00BBGGRR (the skin script writes it as RRGGBB text).
using COLORREF = std::uint32_t;

// A rectangle in pixels: left, top, right, bottom.
struct PxRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend bool operator==(const PxRect&, const PxRect&) = default;
};

}  // namespace vxt::skin
