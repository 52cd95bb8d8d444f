#pragma once
#include <string>

#include "skin/manager/FamilySettings.h"

namespace vxt::skin {

class CPXSkinLog;

// SCROLLBAR settings of one object name.
struct CPXScrollBarSettings : FamilySettings {
  int type = 1;  // 0 horizontal, 1 vertical
};

// SCROLLBARTYPE.
bool ParseScrollBarCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                           const std::string& argument, void*& settings);

}  // namespace vxt::skin
