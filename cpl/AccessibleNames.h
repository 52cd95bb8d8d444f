#pragma once

namespace vxt::skin {
class CPXDialog;
}  // namespace vxt::skin

namespace vxt::cpl {

// What assistive technology calls the main window's controls beyond their captions: the
// picture-only controls (close, mutes, magic voices, sliders, the combo box) get names from
// the message catalogue, in the panel's language; the tab buttons are page tabs and name
// their pages.
void GiveAccessibleNames(skin::CPXDialog& window);

}  // namespace vxt::cpl
