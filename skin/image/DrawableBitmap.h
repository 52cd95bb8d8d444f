#pragma once
#include <QImage>

#include "skin/image/PixelStore.h"

namespace vxt {

// Bits per pixel of the screen: the primary screen's depth once a GUI application
// exists, 32 before (tools and tests without a display draw into 32-bit images).
int ScreenBitsPerPixel();

// The picture of a pixel store, top row first, in the pixel format of a screen of `depth`
// bits: 32 -> QImage::Format_RGB32, 24 -> Format_BGR888 (bytes blue, green, red),
// 16 -> Format_RGB16 (5-6-5). Any other depth gives a null image.
QImage MakeScreenBitmap(const PixelStore& pixels, int width, int height, int depth);

}  // namespace vxt
