#include "skin/controls/MouseCapture.h"

#include <QWidget>

namespace vxt {

void PxSetCapture(QWidget* window) {
  if (!window || !window->isVisible() || QWidget::mouseGrabber() == window) return;
  window->grabMouse();
}

void PxReleaseCapture() {
  if (QWidget* holder = QWidget::mouseGrabber()) holder->releaseMouse();
}

QWidget* PxGetCapture() { return QWidget::mouseGrabber(); }

}  // namespace vxt
