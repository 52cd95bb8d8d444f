/*
 * Collects the text looks of an information box in the order they were set. An INFOBOXSETLOOK line
 * is split, its font is looked up in the script, and the look is added to the object's record.
 * Here a wrong field count makes the parser return false, not just log the error.
 */
#include "skin/manager/InfoBoxFamily.h"

#include <algorithm>

#include "skin/core/ScriptValues.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"
#include "skin/manager/FamilyArguments.h"
#include "skin/manager/Font.h"

namespace vxt::skin {

namespace {

constexpr std::size_t kLookFields = 7;

int Alignment(CPXSkinLog& log, const std::string& word) {
  const std::string upper = ToUpperAscii(word);
  if (upper == "RIGHT") return 2;
  if (upper == "CENTER") return 1;
  // An unknown word is logged, but the look is still kept, aligned left.
  if (upper != "LEFT") {
    log.AddError(skinlog::kArgumentUnrecognized, FormatLogText(skinlog::kMsgArgumentUnrecognized, word.c_str()),
                 skinlog::kExtraCheckArgument);
  }
  return 0;
}

InfoBoxLook ParseLook(const CPXSkinScript& script, CPXSkinLog& log, const std::string& fields) {
  InfoBoxLook look;
  look.key = TruncateToInt(GetFieldNumber(fields, ',', 0));
  const std::string fontName = GetField(fields, ',', 1);
  // The lookup happens now, so the font must have its record before this line of the script.
  // Otherwise the look is kept with a null font. The pointer refers to the script's own record and
  // must not outlive it.
  look.font = FindFamilySettings<CPXFont>(script, fontName);
  if (!look.font) {
    log.AddError(skinlog::kFontNotDeclared, FormatLogText(skinlog::kMsgFontNotDeclared, fontName.c_str()),
                 skinlog::kExtraFontNotDeclared);
  }
  // Field 0 is the key and field 1 the font, so the four numbers are fields 2 to 5 and the
  // alignment is field 6.
  for (std::size_t i = 0; i < look.values.size(); ++i)
    look.values[i] = TruncateToInt(GetFieldNumber(fields, ',', i + 2));
  look.alignment = Alignment(log, GetField(fields, ',', 6));
  return look;
}

}  // namespace

bool ParseInfoBoxCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                         const std::string& argument, void*& settings) {
  if (command != "INFOBOXSETLOOK") {
    FamilyRecord<CPXInfoBoxSettings>(settings);
    return true;
  }
  std::string fields = argument;
  RemoveSpaces(fields);
  if (CountChar(fields, ',') != kLookFields - 1) {
    ReportIncomplete(log, argument);
    return false;
  }
  const InfoBoxLook look = ParseLook(script, log, fields);
  std::vector<InfoBoxLook>& looks = FamilyRecord<CPXInfoBoxSettings>(settings).looks;
  // Keeps keys unique. A look set again moves to the end: keys 1, 2, 3 followed by 1 give 2, 3, 1.
  std::erase_if(looks, [&](const InfoBoxLook& existing) { return existing.key == look.key; });
  looks.push_back(look);
  return true;
}

}  // namespace vxt::skin
