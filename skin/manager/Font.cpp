/*
 * Fills the logical description of a FONT object from script commands and builds a QFont from it
 * on request. FONTTYPE and FONTATTRIBUTES change different fields of the description, so they may
 * come in either order.
 */
#include "skin/manager/Font.h"

#include <algorithm>

#include "skin/core/ScriptValues.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"

namespace vxt::skin {

namespace {

constexpr int kRegularWeight = 400;
constexpr int kBoldWeight = 700;

// Applies the words from left to right on top of the current state. "BOLD|ITALIC" gives weight 700
// and italic, while "BOLD|REGULAR" ends at 400 and upright. An unknown word is only a warning, and
// the words after it still count.
void ApplyAttributes(CPXSkinLog& log, std::string argument, PxLogFont& font) {
  RemoveSpaces(argument);
  const std::size_t words = CountChar(argument, '|') + 1;
  for (std::size_t i = 0; i < words; ++i) {
    const std::string word = GetField(argument, '|', i);
    const std::string upper = ToUpperAscii(word);
    if (upper == "REGULAR") {
      font.weight = kRegularWeight;
      font.italic = false;
    } else if (upper == "BOLD") {
      font.weight = kBoldWeight;
    } else if (upper == "ITALIC") {
      font.italic = true;
    } else {
      log.AddWarning(skinlog::kArgumentUnrecognized, FormatLogText(skinlog::kMsgArgumentUnrecognized, word.c_str()),
                     skinlog::kExtraCheckArgument);
    }
  }
}

void ApplyType(const std::string& argument, PxLogFont& font) {
  font.pointSizeTenths = TruncateToInt(GetFieldNumber(argument, ',', 0));
  font.face = std::string(TrimWhiteSpace(GetField(argument, ',', 1)));
}

}  // namespace

QFont CPXFont::CreateFont() const {
  QFont font(QString::fromStdString(logFont.face));
  // Qt accepts only point sizes above 0, so for other values the font keeps its default size. A
  // value of 85 gives 8.5 points.
  if (logFont.pointSizeTenths > 0) font.setPointSizeF(logFont.pointSizeTenths / 10.0);
  // QFont takes weights from 1 to 1000; the clamp holds a weight set elsewhere within that range.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.weight, 1, 1000)));
  font.setItalic(logFont.italic);
  return font;
}

bool ParseFontCommand(CPXSkinScript&, CPXSkinLog& log, const std::string& command, const std::string& argument,
                      void*& settings) {
  // Checked before FamilyRecord so that an unknown command does not create a record.
  if (command != "FONTCOLOR" && command != "FONTATTRIBUTES" && command != "FONTTYPE") return false;
  CPXFont& font = FamilyRecord<CPXFont>(settings);
  if (command == "FONTCOLOR") {
    font.color = ParseColor(argument);
  } else if (command == "FONTATTRIBUTES") {
    ApplyAttributes(log, argument, font.logFont);
  } else {
    ApplyType(argument, font.logFont);
  }
  return true;
}

}  // namespace vxt::skin
