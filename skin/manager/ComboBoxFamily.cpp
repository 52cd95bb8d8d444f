/*
 * Stores the COMBOBOX commands in the settings record of one object. The command name is checked
 * before the record is created, so an unknown command returns false and leaves the slot as it was.
 * A known command returns true even when its argument was reported.
 */
#include "skin/manager/ComboBoxFamily.h"

#include "skin/core/ScriptValues.h"
#include "skin/manager/FamilyArguments.h"

namespace vxt::skin {

bool ParseComboBoxCommand(CPXSkinScript&, CPXSkinLog& log, const std::string& command, const std::string& argument,
                          void*& settings) {
  if (command != "COMBOBOXCOLORHIGHLIGHT" && command != "COMBOBOXCOLORHIGHLIGHTBACK" &&
      command != "COMBOBOXLINESPACING" && command != "COMBOBOXBORDERSIZE" && command != "COMBOBOXTEXTBORDERS") {
    return false;
  }
  CPXComboSettings& combo = FamilyRecord<CPXComboSettings>(settings);
  if (command == "COMBOBOXCOLORHIGHLIGHT") {
    combo.highlightColor = ParseColor(argument);
  } else if (command == "COMBOBOXCOLORHIGHLIGHTBACK") {
    combo.highlightBackColor = ParseColor(argument);
  } else if (command == "COMBOBOXLINESPACING") {
    combo.lineSpacing = ParseInteger(argument);
  } else if (command == "COMBOBOXBORDERSIZE") {
    ParseFourNumbers(log, argument, combo.borderSize);
  } else {
    // Reached for COMBOBOXTEXTBORDERS by elimination; a name added to the check above needs its
    // own branch, or it would end up here.
    ParseFourNumbers(log, argument, combo.textBorders);
  }
  return true;
}

}  // namespace vxt::skin
