#pragma once
#include "skin/controls/ButtonBase.h"

namespace vxt::skin {

// A push button, toggle or multi-state button: its value count (4 regions per value)
// comes from its skin object, and a click moves to the next value.
class CPXButton : public CPXButtonBase {};

}  // namespace vxt::skin
