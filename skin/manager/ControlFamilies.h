#pragma once

namespace vxt::skin {

class CPXSkinScript;

// Registers the object families of the controls after SCRIPT and SKIN, in this order:
// BUTTON, SLIDER, FONT, PROGRESS, INFOBOX, CHECKBOX, RADIOBUTTON, SCROLLBAR, COMBOBOX,
// STATICIMAGE, TAKEANDDROP. BUTTON, CHECKBOX, RADIOBUTTON, STATICIMAGE and TAKEANDDROP
// accept no command: their keywords only claim the commands that begin with them.
void RegisterControlFamilies(CPXSkinScript& script);

}  // namespace vxt::skin
