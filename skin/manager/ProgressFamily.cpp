/*
 * Maps the PROGRESS commands onto one record in which both directions share two fields. Left and
 * down set the start space, right and up the end space, so of two such commands for the same end
 * the later one wins.
 */
#include "skin/manager/ProgressFamily.h"

#include "skin/core/SkinLogText.h"
#include "skin/manager/FamilyArguments.h"

namespace vxt::skin {

bool ParseProgressCommand(CPXSkinScript&, CPXSkinLog& log, const std::string& command, const std::string& argument,
                          void*& settings) {
  const bool type = command == "PROGRESSTYPE";
  const bool start = command == "PROGRESSLEFTSPACE" || command == "PROGRESSDOWNSPACE";
  const bool end = command == "PROGRESSRIGHTSPACE" || command == "PROGRESSUPSPACE";
  // Must stay ahead of FamilyRecord, so that an unknown command leaves the slot untouched.
  if (!type && !start && !end) return false;
  CPXProgressSettings& progress = FamilyRecord<CPXProgressSettings>(settings);
  if (type) {
    ParseOrientation(log, argument, progress.type, skinlog::kProgressTypeUnsupported,
                     skinlog::kMsgProgressTypeUnsupported, skinlog::kExtraProgressTypeUnsupported);
  } else if (start) {
    progress.startSpace = ParseInteger(argument);
  } else {
    progress.endSpace = ParseInteger(argument);
  }
  return true;
}

}  // namespace vxt::skin
