#pragma once
#include <cstdint>

#include "api/vxtapi.h"

namespace vxt::api {

inline constexpr uint32_t kFirstClientMessage = 1024;
inline constexpr uint32_t kLastClientMessage = 32767;

// VXT_Open and VXT_Close, serialised within the process by ApiProcess::gate.
VXTRESULT openClient(VXTHWND window, uint32_t message, uint32_t* index);
VXTRESULT closeClient(uint32_t index);

}  // namespace vxt::api
