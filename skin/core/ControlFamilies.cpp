/*
 * Connects each control keyword of the skin script to the function that parses its commands and
 * the one that frees its record. Families without commands of their own share a parser that
 * refuses everything.
 */
#include "skin/core/ControlFamilies.h"

#include "skin/core/ComboBoxFamily.h"
#include "skin/core/Font.h"
#include "skin/core/InfoBoxFamily.h"
#include "skin/core/ProgressFamily.h"
#include "skin/core/ScrollBarFamily.h"
#include "skin/core/SliderFamily.h"

namespace vxt {

namespace {

// Leaves the slot untouched, so these families do not get a settings record from their parser.
bool AcceptNoCommand(CPXSkinScript&, CPXSkinLog&, const std::string&, const std::string&, void*&) { return false; }

}  // namespace

void RegisterControlFamilies(CPXSkinScript& script) {
  // One release handler can serve all these families because it deletes through FamilySettings,
  // whose destructor is virtual. A new family registered with it must therefore derive its record
  // from FamilySettings.
  script.RegisterObjectFamily("BUTTON", AcceptNoCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("SLIDER", ParseSliderCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("FONT", ParseFontCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("PROGRESS", ParseProgressCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("INFOBOX", ParseInfoBoxCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("CHECKBOX", AcceptNoCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("RADIOBUTTON", AcceptNoCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("SCROLLBAR", ParseScrollBarCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("COMBOBOX", ParseComboBoxCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("STATICIMAGE", AcceptNoCommand, ReleaseFamilySettings);
  script.RegisterObjectFamily("TAKEANDDROP", AcceptNoCommand, ReleaseFamilySettings);
}

}  // namespace vxt
