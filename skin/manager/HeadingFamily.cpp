/*
 * Stores the HEADING commands in the settings record of one object. The name is looked up in a
 * fixed list first, so an unknown command returns false without creating a record. After that the
 * result is true, even if the argument was reported, and a repeated command overwrites the earlier
 * value.
 */
#include "skin/manager/HeadingFamily.h"

#include "skin/core/ScriptValues.h"
#include "skin/manager/FamilyArguments.h"

namespace vxt::skin {

namespace {

// A name added here also needs a branch in ParseHeadingCommand; without one it would be handled as
// HEADINGRULE by the last branch.
constexpr const char* kCommands[] = {"HEADINGTEXT", "HEADINGFONT",    "HEADINGPAGE",   "HEADINGRECT",
                                     "HEADINGAREA", "HEADINGSPACING", "HEADINGSHADOW", "HEADINGRULE"};

bool Known(const std::string& command) {
  for (const char* known : kCommands) {
    if (command == known) return true;
  }
  return false;
}

// "colour, colour" (or with a number for the second); without the comma it is reported
// and nothing changes.
bool HasTwoFields(CPXSkinLog& log, const std::string& argument) {
  if (CountChar(argument, ',') == 1) return true;
  ReportIncomplete(log, argument);
  return false;
}

}  // namespace

bool ParseHeadingCommand(CPXSkinScript&, CPXSkinLog& log, const std::string& command, const std::string& argument,
                         void*& settings) {
  if (!Known(command)) return false;
  CPXHeadingSettings& heading = FamilyRecord<CPXHeadingSettings>(settings);
  if (command == "HEADINGTEXT") {
    heading.message = ParseInteger(argument);
  } else if (command == "HEADINGFONT") {
    heading.font = argument;
  } else if (command == "HEADINGPAGE") {
    heading.page = ParseInteger(argument);
  } else if (command == "HEADINGRECT") {
    ParseFourNumbers(log, argument, heading.rect);
  } else if (command == "HEADINGAREA") {
    ParseFourNumbers(log, argument, heading.area);
  } else if (command == "HEADINGSPACING") {
    // Kept as a double, so a fraction of a pixel survives, unlike in the rectangles.
    heading.spacing = GetFieldNumber(argument, ',', 0);
  } else if (command == "HEADINGSHADOW") {
    // Tested before any field is written, so a malformed argument leaves the flag, colour and
    // offset as they were. The command still counts as recognized.
    if (!HasTwoFields(log, argument)) return true;
    heading.engraved = true;
    heading.shadow = ParseColor(GetField(argument, ',', 0));
    heading.shadowOffset = TruncateToInt(GetFieldNumber(argument, ',', 1));
  } else if (HasTwoFields(log, argument)) {
    heading.ruled = true;
    heading.rule = {ParseColor(GetField(argument, ',', 0)), ParseColor(GetField(argument, ',', 1))};
  }
  return true;
}

}  // namespace vxt::skin
