#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "skin/core/SkinTypes.h"

namespace vxt {

// Leaves the elements a vector grows by uninitialised: a reader overwrites every pixel,
// so zeroing the store first would only cost a pass over it.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// One COLORREF per pixel, rows in file order (bottom row first), each row left to right:
// the pixel at column x of picture row y (from the top) is entry (height - 1 - y) * width + x.
// resize() leaves new entries unset; assign() and the constructors set them.
using PixelStore = std::vector<COLORREF, UninitialisedAllocator<COLORREF>>;

}  // namespace vxt
