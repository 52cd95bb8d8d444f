#pragma once
#include <cstdint>

#include "api/vxtapi.h"

namespace vxt::api {

inline constexpr uint32_t kFirstClientMessage = 1024;
inline constexpr uint32_t kLastClientMessage = 32767;

class ApiProcess;

// VXT_Open and VXT_Close, serialised within the process by ApiProcess::gate.
VXTRESULT openClient(VXTHWND window, uint32_t message, uint32_t* index);
VXTRESULT closeClient(uint32_t index);

// Closes this process's clients in slot order, as a process that ends must, so
// that the device passes to the next process.
void closeRemainingClients(ApiProcess& p);

// Asks a process's event window to take the device (it checks that it owns it).
void sendTakeDevice(VXTHWND eventWindow);

}  // namespace vxt::api
