// Feeds arbitrary input reports to the report decoder and the button table, and uses the
// first bytes as an output report length for the start report builder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "api/ReportProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> report(data, size);
  const uint32_t code = vxt::api::decodeReport(report);
  uint8_t padded[4] = {};
  for (size_t i = 0; i < 4 && i < size; ++i) padded[i] = data[i];
  if (code != vxt::api::decodeReport(padded)) std::abort();
  if (const auto action = vxt::api::lookupAction(code)) {
    using enum vxt::api::ButtonAction;
    if (*action > SoundExplosion || *action == HoldAReleased || *action == HoldBReleased) std::abort();
  }
  if (vxt::api::decodeReport(vxt::api::encodeReport(code)) != code) std::abort();
  if (vxt::api::inputReportLParam(report) != padded[2] + padded[3] * 65536) std::abort();
  const size_t length = size >= 2 ? (data[0] | data[1] << 8) : size;
  const auto start = vxt::api::buildStartReport(length);
  if (start.size() != length || (length > 1 && start[1] != 0x30)) std::abort();
  return 0;
}
