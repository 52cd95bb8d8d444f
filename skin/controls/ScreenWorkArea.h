#pragma once
#include "skin/core/WorkAreaProvider.h"

namespace vxt::skin {

// The primary screen's available geometry: the screen without the task bar and panels.
class ScreenWorkArea : public WorkAreaProvider {
 public:
  PxRect GetWorkArea() const override;
};

// The work area the windows of the skin library use: the screen's, unless a test or a tool
// installs another provider (not owned; null restores the screen's).
const WorkAreaProvider& CurrentWorkArea();
void SetWorkAreaProvider(const WorkAreaProvider* provider);

}  // namespace vxt::skin
