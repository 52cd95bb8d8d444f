/*
 * Supplies the rectangle windows may occupy, from the primary screen or from an installed provider
 * that takes precedence.
 */
#include "skin/controls/ScreenWorkArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace vxt::skin {

namespace {

const WorkAreaProvider* installed = nullptr;

}  // namespace

PxRect ScreenWorkArea::GetWorkArea() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect area = screen->availableGeometry();
  // The right and bottom edges are exclusive: an area 1920 wide at left 0 ends at 1920, where
  // QRect::right() would say 1919.
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

const WorkAreaProvider& CurrentWorkArea() {
  static const ScreenWorkArea screen;
  return installed ? *installed : screen;
}

void SetWorkAreaProvider(const WorkAreaProvider* provider) { installed = provider; }

}  // namespace vxt::skin
