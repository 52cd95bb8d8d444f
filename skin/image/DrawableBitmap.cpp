#include "skin/image/DrawableBitmap.h"

#include <cstdint>
#include <cstring>

#include <QGuiApplication>
#include <QScreen>

namespace vxt {

namespace {

std::uint8_t Red(COLORREF c) { return c & 0xFF; }
std::uint8_t Green(COLORREF c) { return (c >> 8) & 0xFF; }
std::uint8_t Blue(COLORREF c) { return (c >> 16) & 0xFF; }

// Row y of the picture (from the top) is storage row height - 1 - y.
const COLORREF* PictureRow(const PixelStore& pixels, int width, int height, int y) {
  return pixels.data() + std::size_t(height - 1 - y) * std::size_t(width);
}

}  // namespace

int ScreenBitsPerPixel() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 32;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 32;
}

QImage MakeScreenBitmap(const PixelStore& pixels, int width, int height, int depth) {
  QImage::Format format;
  switch (depth) {
    case 32:
      format = QImage::Format_RGB32;
      break;
    case 24:
      format = QImage::Format_BGR888;
      break;
    case 16:
      format = QImage::Format_RGB16;
      break;
    default:
      return {};
  }
  QImage image(width, height, format);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    const COLORREF* in = PictureRow(pixels, width, height, y);
    uchar* line = image.scanLine(y);
    if (depth == 32) {
      auto* out = reinterpret_cast<QRgb*>(line);
      for (int x = 0; x < width; ++x) out[x] = 0xFF000000u | Red(in[x]) << 16 | Green(in[x]) << 8 | Blue(in[x]);
    } else if (depth == 24) {
      for (int x = 0; x < width; ++x, line += 3) {
        line[0] = Blue(in[x]);
        line[1] = Green(in[x]);
        line[2] = Red(in[x]);
      }
    } else {
      auto* out = reinterpret_cast<std::uint16_t*>(line);
      for (int x = 0; x < width; ++x) {
        out[x] = static_cast<std::uint16_t>((Red(in[x]) >> 3) << 11 | (Green(in[x]) >> 2) << 5 | Blue(in[x]) >> 3);
      }
    }
  }
  return image;
}

}  // namespace vxt
