#pragma once

namespace vxt::skin {
class CPXSkinManager;
}  // namespace vxt::skin

namespace vxt::cpl {

// Registers every skin object of the main window with the manager, in table order. One
// page map is cleared and refilled between the calls; the manager keeps a copy.
void RegisterSkinObjects(skin::CPXSkinManager& manager);

}  // namespace vxt::cpl
