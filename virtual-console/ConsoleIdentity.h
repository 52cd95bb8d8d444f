#pragma once
#include <cstdint>

namespace vxt::console {

// The ids and names the virtual console shows, the same as the hardware's.
inline constexpr uint16_t kVendorId = VXT_VENDOR_ID;
inline constexpr uint16_t kProductId = VXT_PRODUCT_ID;
inline constexpr uint16_t kDeviceRelease = 0x0100;  // bcdDevice
inline constexpr const char* kManufacturerName = "Velmora Technologies";
inline constexpr const char* kProductName = "Velmora Voxtrel";
inline constexpr const char* kSerialNumber = "1";
// The HID name as usbhid makes it: the manufacturer's string, a space, the product's.
inline constexpr const char* kHidName = "Velmora Technologies Velmora Voxtrel";
inline constexpr const char* kCardId = "Voxtrel";
inline constexpr const char* kHidPhys = "usb-vxt-console-1/input3";

}  // namespace vxt::console
