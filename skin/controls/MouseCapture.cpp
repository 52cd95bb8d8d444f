#include "skin/controls/MouseCapture.h"

#include <QWidget>

#include "skin/controls/PxMessages.h"

namespace vxt {

namespace {
void tellCaptureLost(QWidget* loser, QWidget* taker) {
  if (loser) PxSendMessage(PxWindowOf(loser), WM_CAPTURECHANGED, 0, PxHandle(taker ? PxWindowOf(taker) : nullptr));
}
}  // namespace

void PxSetCapture(QWidget* window) {
  QWidget* holder = QWidget::mouseGrabber();
  if (!window || !window->isVisible() || holder == window) return;
  window->grabMouse();
  tellCaptureLost(holder, window);
}

void PxReleaseCapture() {
  if (QWidget* holder = QWidget::mouseGrabber()) {
    holder->releaseMouse();
    tellCaptureLost(holder, nullptr);
  }
}

QWidget* PxGetCapture() { return QWidget::mouseGrabber(); }

}  // namespace vxt
