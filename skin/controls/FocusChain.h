#pragma once
#include <vector>

class QWidget;

namespace vxt::skin {

// Tab and Shift+Tab through a skinned window: its shown, enabled controls that take the
// keyboard, in reading order (rows from top to bottom, each from left to right). Of a
// radio group only the checked member is a stop (the first member while none is), as on
// the desktop; the arrows move within the group.
class FocusChain {
 public:
  explicit FocusChain(QWidget& window) : window_(window) {}

  std::vector<QWidget*> Stops() const;
  // Moves the focus to the next (or previous) stop, round the end; false without stops.
  bool Move(bool next) const;

 private:
  QWidget& window_;
};

}  // namespace vxt::skin
