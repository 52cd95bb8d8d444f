#include "platform/hid/HidReportDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hid/HidError.h"
#include "virtual-console/ConsoleReportDescriptor.h"

namespace vxt::platform {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes repeat(uint8_t byte, std::size_t count) { return Bytes(count, byte); }

// The boot keyboard of the HID standard's appendix: modifiers, reserved byte, six
// key codes in; five LEDs and padding out.
const Bytes kBootKeyboard = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15,
                             0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08,
                             0x81, 0x01, 0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91,
                             0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06, 0x75, 0x08, 0x15, 0x00,
                             0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};

// A wheel mouse as report 1 (5 buttons, 3 bits padding, 16-bit X and Y, 8-bit wheel, a
// 2-bit resolution feature with padding) and a consumer control collection as report 2.
const Bytes kMouseWithReportIds = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x05,
    0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03, 0x81, 0x01, 0x05, 0x01,
    0x09, 0x30, 0x09, 0x31, 0x16, 0x01, 0x80, 0x26, 0xFF, 0x7F, 0x75, 0x10, 0x95, 0x02, 0x81, 0x06, 0x09, 0x38,
    0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x06, 0xC0, 0x09, 0x48, 0x15, 0x00, 0x25, 0x01, 0x75,
    0x02, 0x95, 0x01, 0xB1, 0x02, 0x75, 0x06, 0xB1, 0x01, 0xC0, 0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02,
    0x19, 0x00, 0x2A, 0x3C, 0x02, 0x15, 0x00, 0x26, 0x3C, 0x02, 0x95, 0x01, 0x75, 0x10, 0x81, 0x00, 0xC0};

// A gamepad: 16 buttons, four 8-bit axes, a hat switch with padding, and 16 LEDs out whose
// size and count come back from the Pop after the axes changed them.
const Bytes kGamepad = {0x05, 0x01, 0x09, 0x05, 0xA1, 0x01, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x10, 0x05, 0x09,
                        0x19, 0x01, 0x29, 0x10, 0x81, 0x02, 0xA4, 0x05, 0x01, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x04,
                        0x09, 0x30, 0x09, 0x31, 0x09, 0x32, 0x09, 0x35, 0x81, 0x02, 0x25, 0x07, 0x75, 0x04, 0x95, 0x01,
                        0x09, 0x39, 0x81, 0x42, 0x81, 0x01, 0xB4, 0x19, 0x01, 0x29, 0x10, 0x91, 0x02, 0xC0};

// A vendor-defined device with 64-byte reports of every kind, a 4-byte usage that names
// its own page, and a long item (which carries nothing and is skipped).
const Bytes kVendorDevice = {0x06, 0xA0, 0xFF, 0x0B, 0x01, 0x00, 0x00, 0xFF, 0xA1, 0x01, 0x15, 0x00, 0x26,
                             0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0xFE, 0x03, 0xF0, 0x81, 0x91, 0xB1, 0x09,
                             0x01, 0x81, 0x02, 0x09, 0x02, 0x91, 0x02, 0x09, 0x03, 0xB1, 0x02, 0xC0};

// Report size 8 with a two-byte Report Count.
Bytes vendorReport(uint16_t count) {
  return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, uint8_t(count), uint8_t(count >> 8),
          0x81, 0x02, 0xC0};
}

struct ValidCase {
  std::string name;
  Bytes descriptor;
  HidCaps caps;
};

TEST(HidReportDescriptor, GivesTheLengthsWindowsReports) {
  const Bytes console(vxt::console::kConsoleReportDescriptor.begin(), vxt::console::kConsoleReportDescriptor.end());
  // usagePage, usage, input, output, feature, report ids
  const ValidCase cases[] = {
      {"boot keyboard", kBootKeyboard, {0x01, 0x06, 9, 2, 0, false}},
      {"mouse with report ids", kMouseWithReportIds, {0x01, 0x02, 7, 0, 2, true}},
      {"gamepad", kGamepad, {0x01, 0x05, 8, 3, 0, false}},
      {"vendor device", kVendorDevice, {0xFF00, 0x01, 65, 65, 65, false}},
      {"console", console, {0xFF00, 0x01, 4, 5, 0, false}},
      {"largest report", vendorReport(65534), {0xFF00, 0x01, 65535, 0, 0, false}},
      {"collection only", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0}, {0x01, 0x02, 0, 0, 0, false}},
      {"sixteen pushes", concat({{0xA1, 0x01}, repeat(0xA4, kMaxHidPushDepth), {0xC0}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    const auto caps = parseHidReportDescriptor(c.descriptor, ec);
    ASSERT_TRUE(caps) << ec.message();
    EXPECT_FALSE(ec);
    EXPECT_EQ(caps->usagePage, c.caps.usagePage);
    EXPECT_EQ(caps->usage, c.caps.usage);
    EXPECT_EQ(caps->inputReportByteLength, c.caps.inputReportByteLength);
    EXPECT_EQ(caps->outputReportByteLength, c.caps.outputReportByteLength);
    EXPECT_EQ(caps->featureReportByteLength, c.caps.featureReportByteLength);
    EXPECT_EQ(caps->usesReportIds, c.caps.usesReportIds);
  }
}

struct MalformedCase {
  std::string name;
  Bytes descriptor;
  HidError error;
};

TEST(HidReportDescriptor, RejectsMalformedDescriptors) {
  const Bytes open = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01};
  const MalformedCase cases[] = {
      {"empty", {}, HidError::NoCollection},
      {"no collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, HidError::NoCollection},
      {"short item cut", concat({open, {0x26, 0xFF}}), HidError::TruncatedItem},
      {"four-byte item cut", concat({open, {0x27, 0x01, 0x02, 0x03}}), HidError::TruncatedItem},
      {"long item header cut", concat({open, {0xFE, 0x04}}), HidError::TruncatedItem},
      {"long item data cut", concat({open, {0xFE, 0x04, 0xF0, 0x01, 0x02, 0x03}}), HidError::TruncatedItem},
      {"pop without push", concat({open, {0xA4, 0xB4, 0xB4, 0xC0}}), HidError::PopWithoutPush},
      {"push too deep", concat({open, repeat(0xA4, kMaxHidPushDepth + 1), {0xC0}}), HidError::PushTooDeep},
      {"end without collection", {0xC0}, HidError::UnbalancedCollection},
      {"end after last collection", concat({open, {0xC0, 0xC0}}), HidError::UnbalancedCollection},
      {"collection left open", concat({open, {0xA1, 0x00, 0xC0}}), HidError::UnbalancedCollection},
      {"report id 0", concat({open, {0x85, 0x00, 0xC0}}), HidError::InvalidReportId},
      {"report id 256", concat({open, {0x86, 0x00, 0x01, 0xC0}}), HidError::InvalidReportId},
      {"report over 16-bit length", vendorReport(65535), HidError::ReportTooLong},
      {"size times count overflows",
       concat({open, {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0xC0}}),
       HidError::ReportTooLong},
      {"items add up past the limit", concat({open, {0x75, 0x08, 0x96, 0x00, 0x80, 0x81, 0x02, 0x81, 0x02, 0xC0}}),
       HidError::ReportTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    EXPECT_FALSE(parseHidReportDescriptor(c.descriptor, ec));
    EXPECT_EQ(ec, make_error_code(c.error)) << ec.message();
  }
}

TEST(HidReportDescriptor, NeverReadsPastTheBuffer) {
  // Every prefix of a valid descriptor is parsed from a buffer of exactly its size, so
  // AddressSanitizer sees any read beyond it; none may succeed but the whole.
  for (const Bytes* descriptor : {&kBootKeyboard, &kGamepad, &kVendorDevice}) {
    for (std::size_t size = 0; size < descriptor->size(); ++size) {
      const Bytes prefix(descriptor->begin(), descriptor->begin() + static_cast<std::ptrdiff_t>(size));
      std::error_code ec;
      EXPECT_FALSE(parseHidReportDescriptor(prefix, ec)) << size;
      EXPECT_TRUE(ec) << size;
    }
  }
}

}  // namespace
}  // namespace vxt::platform
