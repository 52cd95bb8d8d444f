#pragma once
#include <string>

#include "skin/manager/FamilySettings.h"

namespace vxt::skin {

class CPXSkinLog;

// PROGRESS settings of one object name; all 0 when created. No control reads them.
struct CPXProgressSettings : FamilySettings {
  int type = 0;  // 0 horizontal, 1 vertical
  int startSpace = 0;
  int endSpace = 0;
};

// PROGRESSTYPE, PROGRESSLEFTSPACE / PROGRESSDOWNSPACE, PROGRESSRIGHTSPACE / PROGRESSUPSPACE.
bool ParseProgressCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                          const std::string& argument, void*& settings);

}  // namespace vxt::skin
