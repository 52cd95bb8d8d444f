// Feeds arbitrary bytes to the HID report descriptor parser as a device would hand them
// over. A descriptor that parses must stop parsing once an extra End Collection follows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/hid/HidError.h"
#include "platform/hid/HidReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  const auto caps = vxt::platform::parseHidReportDescriptor({data, size}, ec);
  if (caps.has_value() == static_cast<bool>(ec)) std::abort();
  if (!caps) return 0;
  std::vector<uint8_t> unbalanced(data, data + size);
  unbalanced.push_back(0xC0);
  if (vxt::platform::parseHidReportDescriptor(unbalanced, ec) || ec != vxt::platform::HidError::UnbalancedCollection)
    std::abort();
  return 0;
}
