#pragma once
#include <QRect>

#include "skin/core/SkinTypes.h"

namespace vxt::skin {

// The window rectangle of a skin object. The object's right and bottom are the last
// pixel's coordinates (a positioning rectangle covers exactly the control's picture), so
// the window spans right - left + 1 by bottom - top + 1 pixels.
inline QRect ObjectRect(const PxRect& rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1);
}

// A region-size rectangle (0, 0, width, height; right and bottom exclusive) as a QRect.
inline QRect SizeRect(const PxRect& rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace vxt::skin
