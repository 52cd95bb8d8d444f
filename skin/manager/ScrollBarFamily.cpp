/*
 * Handles SCROLLBARTYPE, the one command of its family; an unsupported word is logged and keeps
 * the record's type, which starts as vertical, and the command still counts as recognized.
 */
#include "skin/manager/ScrollBarFamily.h"

#include "skin/core/SkinLogText.h"
#include "skin/manager/FamilyArguments.h"

namespace vxt::skin {

bool ParseScrollBarCommand(CPXSkinScript&, CPXSkinLog& log, const std::string& command, const std::string& argument,
                           void*& settings) {
  if (command != "SCROLLBARTYPE") return false;
  ParseOrientation(log, argument, FamilyRecord<CPXScrollBarSettings>(settings).type, skinlog::kScrollBarTypeUnsupported,
                   skinlog::kMsgScrollBarTypeUnsupported, skinlog::kExtraScrollBarTypeUnsupported);
  return true;
}

}  // namespace vxt::skin
