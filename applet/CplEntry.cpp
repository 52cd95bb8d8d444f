// The applet's only export.
#include <type_traits>

#include "applet/CplApplet.h"

extern "C" __attribute__((visibility("default"))) int32_t CPlApplet(CPLHWND window, uint32_t message, intptr_t lParam1,
                                                                    intptr_t lParam2) {
  return vxt::applet::CplApplet::dispatch(window, message, lParam1, lParam2);
}

// The host casts the looked-up symbol to APPLET_PROC unchecked, so a signature that drifts from it
// must fail to compile here.
static_assert(std::is_same_v<decltype(&CPlApplet), APPLET_PROC>);
