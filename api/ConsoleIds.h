#pragma once
#include <cstdint>

namespace vxt::api {

// The console's USB ids, a build setting; compared under full 16-bit masks.
inline constexpr uint16_t kConsoleVendorId = VXT_VENDOR_ID;
inline constexpr uint16_t kConsoleProductId = VXT_PRODUCT_ID;
inline constexpr uint16_t kFullIdMask = 0xFFFF;

}  // namespace vxt::api
