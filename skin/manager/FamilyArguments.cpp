/*
 * Argument parsing and error reporting shared by the control families. A malformed argument goes
 * to the log and leaves the caller's value alone, so the default or the last good value stays in
 * force.
 */
#include "skin/manager/FamilyArguments.h"

#include "skin/core/ScriptValues.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"
#include "skin/manager/FamilySettings.h"

namespace vxt::skin {

void ParseOrientation(CPXSkinLog& log, const std::string& argument, int& type, std::int32_t code, const char* message,
                      const char* extra) {
  // Works on a copy so that the log entry shows the argument as it was written.
  std::string word = argument;
  RemoveSpaces(word);
  word = ToUpperAscii(word);
  if (word == "HORIZONTAL") {
    type = 0;
  } else if (word == "VERTICAL") {
    type = 1;
  } else {
    log.AddError(code, FormatLogText(message, argument.c_str()), extra);
  }
}

void ReportIncomplete(CPXSkinLog& log, const std::string& argument) {
  log.AddError(skinlog::kArgumentIncomplete, FormatLogText(skinlog::kMsgArgumentIncomplete, argument.c_str()),
               skinlog::kExtraCheckArgument);
}

void ParseFourNumbers(CPXSkinLog& log, const std::string& argument, std::array<int, 4>& values) {
  if (CountChar(argument, ',') != 3) {
    ReportIncomplete(log, argument);
    return;
  }
  // Adding 0.5 before the cut toward zero rounds numbers from 0 up: 4.6 becomes 5.1 and then 5.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = TruncateToInt(GetFieldNumber(argument, ',', i) + 0.5);
}

}  // namespace vxt::skin
