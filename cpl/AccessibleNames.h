#pragma once

namespace vxt {
class CPXDialog;
}

namespace vxt::cpl {

// What assistive technology calls the main window's controls beyond their captions: the
// picture-only controls (close, mutes, magic voices, sliders, the combo box) get names from
// the message catalogue, in the panel's language; the tab buttons are page tabs and name
// their pages.
void GiveAccessibleNames(CPXDialog& window);

}  // namespace vxt::cpl
