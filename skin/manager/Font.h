#pragma once
#include <string>

#include <QFont>

#include "skin/core/SkinTypes.h"
#include "skin/manager/FamilySettings.h"

namespace vxt::skin {

class CPXSkinLog;

// The logical description a font is created from (what FONTTYPE and FONTATTRIBUTES change).
struct PxLogFont {
  int pointSizeTenths = 100;  // tenths of a point
  int weight = 400;           // 400 regular, 700 bold
  bool italic = false;
  std::string face = "MS Sans Serif";

  friend bool operator==(const PxLogFont&, const PxLogFont&) = default;
};

// A FONT object of the skin script: a font and a text colour. Controls take their own
// copy with CreateFont.
struct CPXFont : FamilySettings {
  PxLogFont logFont;
  COLORREF color = 0;

  // A new font made from the logical description.
  QFont CreateFont() const;
};

// FONTCOLOR (colour), FONTATTRIBUTES (REGULAR | BOLD | ITALIC, in order) and
// FONTTYPE (size in tenths of a point, face).
bool ParseFontCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command, const std::string& argument,
                      void*& settings);

}  // namespace vxt::skin
