#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/hid/HidReportDescriptor.h"

namespace vxt::platform {

// One hidraw interface under a device root (platform/core/DeviceRoot.h).
struct HidInterface {
  std::string name;              // "hidraw3"
  std::filesystem::path sysDir;  // <root>/sys/class/hidraw/hidraw3
  std::filesystem::path node;    // <root>/dev/hidraw3
};

struct HidAttributes {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

// The hidraw interfaces under root in the order of their numbers (hidraw2 before
// hidraw10), so the first one enumerated is always the same. No hidraw class folder
// means no interfaces, not an error.
std::vector<HidInterface> enumerateHidInterfaces(const std::filesystem::path& root, std::error_code& ec);

// Vendor and product from device/uevent (HID_ID=bus:vendor:product, hexadecimal).
std::optional<HidAttributes> readHidAttributes(const HidInterface& interface, std::error_code& ec);

// The capabilities computed from device/report_descriptor.
std::optional<HidCaps> readHidCaps(const HidInterface& interface, std::error_code& ec);

}  // namespace vxt::platform
