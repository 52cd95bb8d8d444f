#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vxt::api {

// The input thread hands each input report to its process's event window with this
// message: wParam = report code, lParam = inputReportLParam(report).
inline constexpr uint32_t WM_VXT_INPUT_REPORT = 0x1302;

// Input reports are read into a zero-filled buffer of this size.
inline constexpr std::size_t kInputReportBufferSize = 1024;

// Release codes of the hold buttons; they start no action by themselves.
inline constexpr uint32_t kHoldReleaseCode = 0x00000000;
inline constexpr uint32_t kHoldReleaseCodeAlt = 0x10000000;

// Bytes 0 to 3 as a little-endian value; missing bytes count as 0, later ones are ignored.
uint32_t decodeReport(std::span<const uint8_t> report);

// The button action (0 to 34) a report code starts, if any.
std::optional<int> lookupAction(uint32_t code);

// lParam of WM_VXT_INPUT_REPORT: byte 2 + byte 3 * 65536.
intptr_t inputReportLParam(std::span<const uint8_t> report);

// The start report sent on every open: outputReportLength bytes, zero-filled, byte 1 = 0x30
// (a length below 2 leaves no room for it and gives zeros only).
std::vector<uint8_t> buildStartReport(std::size_t outputReportLength);

}  // namespace vxt::api
