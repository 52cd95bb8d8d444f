#pragma once
#include <QImage>

#include "skin/image/PixelStore.h"

namespace vxt::skin {

// Bits per pixel of the screen: the primary screen's depth once a GUI application
// exists, 32 before (tools and tests without a display draw into 32-bit images).
int ScreenBitsPerPixel();

// The picture of a pixel store in the pixel format of a screen of `depth` bits:
// 32 -> the store itself (QImage::Format_RGB32, sharing its buffer), 24 -> Format_BGR888
// (bytes blue, green, red), 16 -> Format_RGB16 (5-6-5, each channel's low bits dropped).
// Any other depth gives a null image.
QImage MakeScreenBitmap(const PixelStore& pixels, int depth);

}  // namespace vxt::skin
