#include "api/ReportProtocol.h"

#include <array>

namespace vxt::api {

namespace {

struct ReportAction {
  uint32_t code;
  int action;
};

constexpr uint8_t kStartCommand = 0x30;

// Button events are 00 80 <bank> <button>; hold buttons 00 <01|02> 00 <00|10>.
constexpr std::array<ReportAction, 37> kReportActions = {{
    {0x04088000, 0},  {0x03088000, 1},  {0x10088000, 2},  {0x0F088000, 3},  {0x03098000, 4},  {0x02098000, 5},
    {0x04098000, 6},  {0x00038000, 7},  {0x05098000, 8},  {0x0D088000, 9},  {0x0C088000, 10}, {0x01098000, 11},
    {0x00000200, 12}, {0x10000200, 12}, {0x00000100, 14}, {0x10000100, 14}, {0x07098000, 16}, {0x06098000, 17},
    {0x06088000, 18}, {0x11088000, 18}, {0x00098000, 18}, {0x07088000, 19}, {0x09088000, 20}, {0x0A088000, 21},
    {0x08088000, 22}, {0x09098000, 23}, {0x0B098000, 24}, {0x0D098000, 25}, {0x08098000, 26}, {0x0A098000, 27},
    {0x0C098000, 28}, {0x0E098000, 29}, {0x050A8000, 30}, {0x040A8000, 31}, {0x030A8000, 32}, {0x020A8000, 33},
    {0x010A8000, 34},
}};

uint8_t byteAt(std::span<const uint8_t> report, std::size_t index) { return index < report.size() ? report[index] : 0; }

}  // namespace

uint32_t decodeReport(std::span<const uint8_t> report) {
  uint32_t code = 0;
  for (std::size_t i = 0; i < 4; ++i) code |= uint32_t{byteAt(report, i)} << (8 * i);
  return code;
}

std::optional<int> lookupAction(uint32_t code) {
  for (const auto& entry : kReportActions)
    if (entry.code == code) return entry.action;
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
