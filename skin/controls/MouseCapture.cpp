/*
 * Keeps one mouse grab for the process, tells the widget that loses it, and passes on clicks that
 * land outside their receiver. Qt's own grabber is the only record of the holder, so there is no
 * second state to keep in step.
 */
#include "skin/controls/MouseCapture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "skin/controls/CaptureListener.h"
#include "skin/controls/PxMessages.h"

namespace vxt::skin {

namespace {
void tellCaptureLost(QWidget* loser, QWidget* taker) {
  auto* listener = dynamic_cast<CaptureListener*>(loser);
  // A taker that is no window of the protocol is reported as null, just like a plain release.
  if (listener) listener->OnCaptureLost(taker && PxWindowOf(taker) ? taker : nullptr);
}
}  // namespace

void PxSetCapture(QWidget* window) {
  QWidget* holder = QWidget::mouseGrabber();
  if (!window || !window->isVisible() || holder == window) return;
  window->grabMouse();
  // Told after the grab, so a loser that asks for the capture finds the new holder.
  tellCaptureLost(holder, window);
}

void PxReleaseCapture() {
  if (QWidget* holder = QWidget::mouseGrabber()) {
    holder->releaseMouse();
    tellCaptureLost(holder, nullptr);
  }
}

QWidget* PxGetCapture() { return QWidget::mouseGrabber(); }

bool PxForwardStrayClick(QWidget* receiver, QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  if (receiver->rect().contains(receiver->mapFromGlobal(global))) return false;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == receiver || !window->isVisible() || !window->rect().contains(window->mapFromGlobal(global))) continue;
    // The local position is worked out again for the new window, while the global one stays as it
    // was.
    QMouseEvent moved(event->type(), window->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(window, &moved);
    return true;
  }
  return false;
}

}  // namespace vxt::skin
