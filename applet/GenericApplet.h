#pragma once
#include "applet/CplApplet.h"

namespace vxt::applet {

// The console's entry in the Control Panel: one icon, "Velmora Voxtrel", whose
// double-click starts the control panel program by its stored command line.
class GenericApplet : public CplApplet {
 public:
  static constexpr uint32_t kIconResource = 129;
  static constexpr const char* kName = "Velmora Voxtrel";
  static constexpr const char* kInfo = "Velmora Voxtrel Control Panel";

  int32_t DblClk(CPLHWND window, intptr_t lParam1, intptr_t lParam2) override;
  int32_t NewInquire(intptr_t applet, NEWCPLINFOA& info) override;
};

}  // namespace vxt::applet
