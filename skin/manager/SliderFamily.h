#pragma once
#include <string>

#include "skin/manager/FamilySettings.h"

namespace vxt::skin {

class CPXSkinLog;

// SLIDER settings of one object name; all 0 when created.
struct CPXSliderSettings : FamilySettings {
  int type = 0;  // 0 horizontal, 1 vertical
  int startSpace = 0;
  int endSpace = 0;
  int magnetOffset = 0;
  int thumbOffsetX = 0;
  int thumbOffsetY = 0;
};

// SLIDERTYPE, SLIDERLEFTSPACE / SLIDERDOWNSPACE, SLIDERRIGHTSPACE / SLIDERUPSPACE,
// SLIDERMAGNETOFFSET and SLIDERTHUMBOFFSET (x, y).
bool ParseSliderCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command, const std::string& argument,
                        void*& settings);

}  // namespace vxt::skin
