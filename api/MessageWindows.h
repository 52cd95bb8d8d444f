#pragma once
#include <cstdint>

#include "api/vxtapi.h"

namespace vxt::api {

// The message windows that client programs create through the C interface,
// kept per process by handle.
VXTRESULT createClientWindow(const char* title, VXTHWND* window);
VXTRESULT destroyClientWindow(VXTHWND window);
int clientWindowDescriptor(VXTHWND window);
VXTRESULT nextClientMessage(VXTHWND window, VXTMSG* msg, int32_t timeoutMs);
VXTRESULT findClientWindow(const char* title, VXTHWND* window);
VXTRESULT postClientMessage(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace vxt::api
