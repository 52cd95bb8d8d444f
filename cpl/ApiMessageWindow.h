#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>

#include "vxtapi.h"

class QSocketNotifier;

namespace vxt::cpl {

// The main window's handle as other processes and the device API see it: a message
// window of the device API, read from Qt's event loop. Every message that arrives is
// handed to the receiver on the user-interface thread, in arrival order.
class ApiMessageWindow : public QObject {
 public:
  using Receiver = std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

  ApiMessageWindow();
  ~ApiMessageWindow() override;

  // Creates the window under `title` (findable by other processes); false on failure.
  bool Create(const char* title, Receiver receiver);
  VXTHWND Handle() const { return window_; }

 private:
  void Drain();

  VXTHWND window_ = 0;
  Receiver receiver_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vxt::cpl
