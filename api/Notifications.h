#pragma once
#include <cstdint>

#include "api/SharedState.h"
#include "api/vxtapi.h"

namespace vxt::api {

// Client fan-out. The caller holds the shared mutex; posting never waits for a receiver.

// Every registered client except the one with index exceptIndex (0 = none).
void notifyClients(const SharedState& block, uint32_t code, intptr_t lParam = 0, uint32_t exceptIndex = 0);
// Clients registered by the process whose event window is eventWindow.
void notifyProcessClients(const SharedState& block, VXTHWND eventWindow, uint32_t code);

bool postMessage(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace vxt::api
