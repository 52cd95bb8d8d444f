/*
 * Looks a FONT object up by name in the current skin and gives the control a font of its own. The
 * copy is written only after the lookup succeeds, so failures leave it whole.
 */
#include "skin/controls/SkinFont.h"

#include "skin/manager/Font.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

PxResult LoadSkinFont(const CPXSkinManager* manager, const std::string& name, SkinFontCopy& copy, bool nonAntialiased) {
  if (name.empty()) return PX_OK;
  const CPXSkinScript* script = manager ? manager->GetScript() : nullptr;
  const CPXFont* font = script ? FindFamilySettings<CPXFont>(*script, name) : nullptr;
  if (!font) return PX_E_NOT_FOUND;
  copy.font = font->CreateFont();
  if (nonAntialiased) copy.font.setStyleStrategy(QFont::NoAntialias);
  copy.color = font->color;
  return PX_OK;
}

}  // namespace vxt::skin
