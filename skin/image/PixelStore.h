#pragma once
#include <QImage>

#include "skin/core/SkinTypes.h"

namespace vxt::skin {

// The pixels an image is cut from or positioned by: a QImage::Format_RGB32 image, top row
// first. On a 32-bit screen the drawable bitmap is the same image, sharing its buffer, so
// a load converts each file pixel once and keeps one copy.
using PixelStore = QImage;

// A skin colour (COLORREF 0x00BBGGRR) as the store holds it (0xFFRRGGBB), and back.
constexpr QRgb StoredColor(COLORREF c) { return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
constexpr COLORREF ColorOfStored(QRgb p) { return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF); }

// Row y of the store, left to right.
inline const QRgb* StoredRow(const PixelStore& pixels, int y) {
  return reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
}

}  // namespace vxt::skin
