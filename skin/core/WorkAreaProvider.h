#pragma once
#include "skin/core/SkinTypes.h"

namespace vxt::skin {

// The screen minus the task bar, in screen pixels. The window layer supplies the real
// screen's available geometry; tests supply fixed rectangles.
class WorkAreaProvider {
 public:
  virtual ~WorkAreaProvider() = default;
  virtual PxRect GetWorkArea() const = 0;
};

}  // namespace vxt::skin
