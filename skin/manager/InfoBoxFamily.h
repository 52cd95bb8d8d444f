#pragma once
#include <array>
#include <string>
#include <vector>

#include "skin/manager/FamilySettings.h"

namespace vxt::skin {

class CPXSkinLog;
struct CPXFont;

// One text look of an information box. The font belongs to its FONT object.
struct InfoBoxLook {
  int key = 0;
  const CPXFont* font = nullptr;
  std::array<int, 4> values{};
  int alignment = 0;  // 0 left, 1 centre, 2 right
};

// INFOBOX settings of one object name: its looks in insertion order. Nothing reads them.
struct CPXInfoBoxSettings : FamilySettings {
  std::vector<InfoBoxLook> looks;
};

// INFOBOXSETLOOK = key, font name, four numbers, LEFT | CENTER | RIGHT. A wrong number of
// fields is reported and not accepted; every other INFOBOX command is accepted without effect.
bool ParseInfoBoxCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                         const std::string& argument, void*& settings);

}  // namespace vxt::skin
