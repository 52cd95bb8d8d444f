#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>

class QSocketNotifier;

namespace vxt::cpl {

// Qt's event loop watching a set of descriptors that another component hands out (the
// mixer's change notifications): the callback runs whenever one of them is readable.
class DescriptorWatch : public QObject {
 public:
  explicit DescriptorWatch(std::function<void()> callback) : callback_(std::move(callback)) {}

  // Replaces the watched set; an empty set watches nothing.
  void Watch(const std::vector<int>& descriptors);

 private:
  std::function<void()> callback_;
  std::vector<QSocketNotifier*> notifiers_;
};

}  // namespace vxt::cpl
