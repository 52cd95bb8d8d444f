#pragma once
#include <string>

#include <QFont>

#include "skin/core/SkinResult.h"
#include "skin/core/SkinTypes.h"

namespace vxt::skin {

class CPXSkinManager;

// A control's own copy of a named FONT object of the current skin, and its colour.
struct SkinFontCopy {
  QFont font;
  COLORREF color = 0;
};

// Looks `name` up among the FONT objects of the manager's current script. An empty name
// changes nothing (PX_OK); a name that names no FONT object (or no manager, no script)
// gives PX_E_NOT_FOUND and leaves `copy` as it was; otherwise `copy` gets the colour and
// a font of its own, made without anti-aliasing when `nonAntialiased` is set.
PxResult LoadSkinFont(const CPXSkinManager* manager, const std::string& name, SkinFontCopy& copy,
                      bool nonAntialiased = false);

}  // namespace vxt::skin
