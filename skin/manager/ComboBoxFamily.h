#pragma once
#include <array>
#include <string>

#include "skin/core/SkinTypes.h"
#include "skin/manager/FamilySettings.h"

namespace vxt::skin {

class CPXSkinLog;

// COMBOBOX settings of one (closed) combo box's object name.
struct CPXComboSettings : FamilySettings {
  COLORREF highlightColor = 0;
  COLORREF highlightBackColor = 0x0000FFFF;
  std::array<int, 4> borderSize{5, 5, 5, 5};  // left, top, right, bottom
  int lineSpacing = 8;
  std::array<int, 4> textBorders{5, 5, 5, 5};  // left, top, right, bottom
};

// COMBOBOXCOLORHIGHLIGHT, COMBOBOXCOLORHIGHLIGHTBACK, COMBOBOXLINESPACING,
// COMBOBOXBORDERSIZE and COMBOBOXTEXTBORDERS (four numbers, each rounded).
bool ParseComboBoxCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                          const std::string& argument, void*& settings);

}  // namespace vxt::skin
