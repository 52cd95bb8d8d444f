#pragma once

class QMouseEvent;
class QWidget;

namespace vxt::skin {

// The mouse capture of the window protocol on top of Qt's pointer grab: one window of the
// process gets every mouse event until it releases the capture or another window takes it.
// A hidden window cannot take it (Qt drops the grab of a window that is hidden). The
// window that loses the capture hears of it when it is a CaptureListener.
void PxSetCapture(QWidget* window);
void PxReleaseCapture();
QWidget* PxGetCapture();

// A click that the display server sent to `receiver` because a capture was still held when
// the pointer jumped away (onto the tray icon, say) goes on to the process's own window
// under the pointer; true when it went there.
bool PxForwardStrayClick(QWidget* receiver, QMouseEvent* event);

}  // namespace vxt::skin
