/*
 * Finds the screen's depth and gives a pixel store's picture in the matching format.
 */
#include "skin/image/DrawableBitmap.h"

#include <QGuiApplication>
#include <QScreen>

namespace vxt::skin {

int ScreenBitsPerPixel() {
  // The cast also gives null for a plain QCoreApplication, which has no screens.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 32;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 32;
}

QImage MakeScreenBitmap(const PixelStore& pixels, int depth) {
  switch (depth) {
    case 32:
      return pixels;
    case 24:
      return pixels.convertToFormat(QImage::Format_BGR888);
    case 16:
      return pixels.convertToFormat(QImage::Format_RGB16);
    default:
      return {};
  }
}

}  // namespace vxt::skin
