#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <system_error>

namespace vxt::platform {

// What HidP_GetCaps tells about a device: the usage of its first top-level collection and
// the byte length of its longest report of each kind, report id byte included (also when
// the device has no report ids, as Windows always puts the id in byte 0). A kind the
// device does not have has length 0.
//
// Windows gives every top-level collection an interface of its own; hidraw gives one node
// for the whole descriptor, so the lengths here are the longest over all collections.
struct HidCaps {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
  bool usesReportIds = false;  // hidraw then carries the id byte itself
};

inline constexpr std::size_t kMaxHidPushDepth = 16;

// Parses a HID report descriptor (short and long items). Never reads past the buffer;
// a malformed descriptor gives std::nullopt and a HidError in ec.
std::optional<HidCaps> parseHidReportDescriptor(std::span<const uint8_t> descriptor, std::error_code& ec);

}  // namespace vxt::platform
