#include "cpl/DescriptorWatch.h"

#include <QSocketNotifier>

namespace vxt::cpl {

void DescriptorWatch::Watch(const std::vector<int>& descriptors) {
  // The set may change from inside the callback of one of its notifiers.
  for (QSocketNotifier* notifier : notifiers_) {
    notifier->setEnabled(false);
    notifier->deleteLater();
  }
  notifiers_.clear();
  for (int descriptor : descriptors) {
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { callback_(); });
    notifiers_.push_back(notifier);
  }
}

}  // namespace vxt::cpl
