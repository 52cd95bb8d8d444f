#pragma once
#include <cstdint>
#include <vector>

#include "skin/core/SkinTypes.h"

namespace vxt {

// One COLORREF per pixel, rows in file order (bottom row first), each row left to right:
// the pixel at column x of picture row y (from the top) is entry (height - 1 - y) * width + x.
using PixelStore = std::vector<COLORREF>;

}  // namespace vxt
