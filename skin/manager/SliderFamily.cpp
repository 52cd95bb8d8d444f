/*
 * Parses one slider command of the skin script into the settings record of an object name. The
 * command word is first classified, then its argument is converted and stored in the matching
 * field. The result says whether the command belongs to this family, not whether its argument was
 * good.
 */
#include "skin/manager/SliderFamily.h"

#include "skin/core/ScriptValues.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"
#include "skin/manager/FamilyArguments.h"

namespace vxt::skin {

namespace {

enum class Command { Type, StartSpace, EndSpace, MagnetOffset, ThumbOffset, Unknown };

// The match is exact and case-sensitive.
Command Classify(const std::string& command) {
  if (command == "SLIDERTYPE") return Command::Type;
  // Left and down share one field, as do right and up, so the later of two such commands wins.
  if (command == "SLIDERLEFTSPACE" || command == "SLIDERDOWNSPACE") return Command::StartSpace;
  if (command == "SLIDERRIGHTSPACE" || command == "SLIDERUPSPACE") return Command::EndSpace;
  if (command == "SLIDERMAGNETOFFSET") return Command::MagnetOffset;
  if (command == "SLIDERTHUMBOFFSET") return Command::ThumbOffset;
  return Command::Unknown;
}

}  // namespace

bool ParseSliderCommand(CPXSkinScript&, CPXSkinLog& log, const std::string& command, const std::string& argument,
                        void*& settings) {
  const Command kind = Classify(command);
  // Tested before FamilyRecord, so a command of another family leaves `settings` untouched.
  if (kind == Command::Unknown) return false;
  CPXSliderSettings& slider = FamilyRecord<CPXSliderSettings>(settings);
  switch (kind) {
    case Command::Type:
      ParseOrientation(log, argument, slider.type, skinlog::kSliderTypeUnsupported, skinlog::kMsgSliderTypeUnsupported,
                       skinlog::kExtraSliderTypeUnsupported);
      break;
    case Command::StartSpace:
      slider.startSpace = ParseInteger(argument);
      break;
    case Command::EndSpace:
      slider.endSpace = ParseInteger(argument);
      break;
    case Command::MagnetOffset:
      slider.magnetOffset = ParseInteger(argument);
      break;
    case Command::ThumbOffset:
      // An argument without exactly one comma is reported; the fields still take what is there.
      if (CountChar(argument, ',') != 1) ReportIncomplete(log, argument);
      slider.thumbOffsetX = TruncateToInt(GetFieldNumber(argument, ',', 0));
      slider.thumbOffsetY = TruncateToInt(GetFieldNumber(argument, ',', 1));
      break;
    // Already returned above; the case keeps the switch covering every enumerator.
    case Command::Unknown:
      break;
  }
  return true;
}

}  // namespace vxt::skin
