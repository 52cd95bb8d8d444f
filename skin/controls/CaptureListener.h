#pragma once

class QWidget;

namespace vxt::skin {

// A window that hears when it loses the mouse capture (MouseCapture.h), and to which window:
// `taker` is the skinned window that took it, or null when it was released or went to a
// window outside the skin library.
class CaptureListener {
 public:
  virtual void OnCaptureLost(const QWidget* taker) = 0;

 protected:
  ~CaptureListener() = default;
};

}  // namespace vxt::skin
