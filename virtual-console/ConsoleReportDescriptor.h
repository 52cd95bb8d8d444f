#pragma once
#include <array>
#include <cstdint>

namespace vxt::console {

// The console's HID report descriptor: one vendor-defined collection without report ids,
// a 3-byte input report (event family, bank, button) and a 4-byte output report (the
// start report's command and padding). With the id byte the caps give lengths 4 and 5.
inline constexpr std::array<uint8_t, 27> kConsoleReportDescriptor = {
    0x06, 0x00, 0xFF,  // Usage Page (vendor defined 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x03,        //   Report Count (3)
    0x09, 0x02,        //   Usage (2)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x95, 0x04,        //   Report Count (4)
    0x09, 0x03,        //   Usage (3)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0xC0,              // End Collection
};

}  // namespace vxt::console
