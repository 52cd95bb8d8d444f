/*
 * Connects the keyword of each control family to the function that parses its commands and to one
 * common release handler. That handler deletes through FamilySettings, so a parser must store its
 * record the way FamilyRecord does.
 */
#include "skin/manager/ControlFamilies.h"

#include "skin/manager/ComboBoxFamily.h"
#include "skin/manager/Font.h"
#include "skin/manager/HeadingFamily.h"
#include "skin/manager/InfoBoxFamily.h"
#include "skin/manager/ProgressFamily.h"
#include "skin/manager/ScrollBarFamily.h"
#include "skin/manager/SliderFamily.h"

namespace vxt::skin {

namespace {

// Refuses each command and leaves the slot null, so objects of these families have no settings
// record.
bool AcceptNoCommand(CPXSkinScript&, CPXSkinLog&, const std::string&, const std::string&, void*&) { return false; }

}  // namespace

// Does not check for earlier registration. The caller must do that, as CPXSkinManager does with
// HasFamilies, or a script kept from an earlier load would get the families twice.
void RegisterControlFamilies(CPXSkinScript& script) {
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
  script.RegisterObjectFamily("HEADING", ParseHeadingCommand, ReleaseFamilySettings);
}

}  // namespace vxt::skin
