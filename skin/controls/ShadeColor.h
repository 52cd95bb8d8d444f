#pragma once
#include "skin/core/SkinTypes.h"

namespace vxt::skin {

// A lighter or darker shade of `color` along its own direction in RGB space (hue kept):
// mode 0 darker, 1 lighter, 2 darker when the colour is bright (length above 220) and
// lighter otherwise, any other mode unchanged; by `percent` (0 to 100) of the cube's
// diagonal, 441. A channel that ends above 255 keeps only its low 8 bits.
COLORREF ShadeColor(COLORREF color, int percent, int mode);

}  // namespace vxt::skin
