#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "api/ButtonTable.h"

namespace vxt::api {

// Input reports are read into a zero-filled buffer of this size.
inline constexpr std::size_t kInputReportBufferSize = 1024;

// Bytes 0 to 3 as a little-endian value; missing bytes count as 0, later ones are ignored.
uint32_t decodeReport(std::span<const uint8_t> report);

// The report of a code: decodeReport's inverse.
std::array<uint8_t, 4> encodeReport(uint32_t code);

// The button action a report code starts, if any (kButtonReports).
std::optional<ButtonAction> lookupAction(uint32_t code);

// lParam of WM_VXT_INPUT_REPORT (EventWindowMessages.h): byte 2 + byte 3 * 65536.
intptr_t inputReportLParam(std::span<const uint8_t> report);

// The start report sent on every open: outputReportLength bytes, zero-filled, byte 1 = 0x30
// (a length below 2 leaves no room for it and gives zeros only).
std::vector<uint8_t> buildStartReport(std::size_t outputReportLength);

}  // namespace vxt::api
