#pragma once
#include <system_error>

namespace vxt::platform {

// Failures of the HID layer, beside the system's errno codes (sysfs and device access).
enum class HidError {
  TruncatedItem = 1,     // a descriptor item runs past the end of the descriptor
  PopWithoutPush,        // a Pop item with an empty global stack
  PushTooDeep,           // Push items nested beyond the stack limit
  UnbalancedCollection,  // End Collection without Collection, or a collection left open
  NoCollection,          // a descriptor without any collection
  InvalidReportId,       // Report ID 0 or above 255
  ReportTooLong,         // a report longer than a 16-bit byte length can give
  DescriptorTooLarge,    // a report descriptor above the kernel's 4096 bytes
  BadHidId,              // uevent without a well-formed HID_ID line
  BadReportId,           // a write whose report id the device does not use
};

const std::error_category& hidCategory();
std::error_code make_error_code(HidError error);

}  // namespace vxt::platform

template <>
struct std::is_error_code_enum<vxt::platform::HidError> : std::true_type {};
