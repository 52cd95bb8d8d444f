/*
 * Handles the command SCROLLBARTYPE and returns false for any other, which lets the script's
 * dispatcher try the next family with a matching keyword.
 */
#include "skin/core/ScrollBarFamily.h"

#include "skin/core/FamilyArguments.h"
#include "skin/core/SkinLogText.h"

namespace vxt {

bool ParseScrollBarCommand(CPXSkinScript&, CPXSkinLog& log, const std::string& command, const std::string& argument,
                           void*& settings) {
  if (command != "SCROLLBARTYPE") return false;
  ParseOrientation(log, argument, FamilyRecord<CPXScrollBarSettings>(settings).type, skinlog::kScrollBarTypeUnsupported,
                   skinlog::kMsgScrollBarTypeUnsupported, skinlog::kExtraScrollBarTypeUnsupported);
  // The command counts as handled whatever ParseOrientation makes of the argument.
  return true;
}

}  // namespace vxt
