#include "api/ReportProtocol.h"

namespace vxt::api {

namespace {

constexpr uint8_t kStartCommand = 0x30;

uint8_t byteAt(std::span<const uint8_t> report, std::size_t index) { return index < report.size() ? report[index] : 0; }

}  // namespace

// Bytes 00 80 08 04 give 0x04088000, which lookupAction maps to action 0.
uint32_t decodeReport(std::span<const uint8_t> report) {
  uint32_t code = 0;
  for (std::size_t i = 0; i < 4; ++i) code |= uint32_t{byteAt(report, i)} << (8 * i);
  return code;
}

std::array<uint8_t, 4> encodeReport(uint32_t code) {
  std::array<uint8_t, 4> report{};
  for (std::size_t i = 0; i < report.size(); ++i) report[i] = static_cast<uint8_t>(code >> (8 * i));
  return report;
}

std::optional<ButtonAction> lookupAction(uint32_t code) {
  for (const ButtonReport& button : kButtonReports)
    if (button.code == code) return button.action;
  return std::nullopt;
}

intptr_t inputReportLParam(std::span<const uint8_t> report) {
  return intptr_t{byteAt(report, 2)} + intptr_t{byteAt(report, 3)} * 65536;
}

std::vector<uint8_t> buildStartReport(std::size_t outputReportLength) {
  std::vector<uint8_t> report(outputReportLength, 0);
  if (report.size() > 1) report[1] = kStartCommand;
  return report;
}

}  // namespace vxt::api
