/*
 * Turns messages of a device API window into calls of a receiver, by way of a notifier on the
 * window's descriptor.
 */
#include "cpl/ApiMessageWindow.h"

#include <QSocketNotifier>

namespace vxt::cpl {

ApiMessageWindow::ApiMessageWindow() = default;

ApiMessageWindow::~ApiMessageWindow() {
  // The notifier watches the window's descriptor, so it goes before the window does.
  notifier_.reset();
  if (window_) VXTWIN_Destroy(window_);
}

bool ApiMessageWindow::Create(const char* title, Receiver receiver) {
  if (VXTWIN_Create(title, &window_) != VXT_OK) {
    window_ = 0;
    return false;
  }
  const int descriptor = VXTWIN_Descriptor(window_);
  // The window stays in window_ on this failure, and the destructor destroys it.
  if (descriptor < 0) return false;
  receiver_ = std::move(receiver);
  notifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
  return true;
}

void ApiMessageWindow::Drain() {
  VXTMSG msg{};
  while (window_ && VXTWIN_Next(window_, &msg, 0) == VXT_OK) receiver_(msg.message, msg.wParam, msg.lParam);
}

}  // namespace vxt::cpl
