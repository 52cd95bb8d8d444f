// Feeds arbitrary bytes to the decoders of what peers send over sockets and name in the
// runtime folder: message records and window handle names. Whatever decodes must encode
// back to the same bytes, and nothing else may decode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/windows/MessageRecord.h"
#include "platform/windows/WindowDirectory.h"

namespace vp = vxt::platform;

namespace {

void checkRecord(const uint8_t* data, size_t size) {
  const auto record = vp::decodeRecord({reinterpret_cast<const std::byte*>(data), size});
  if (record.has_value() != (size == vp::kMessageRecordSize)) std::abort();
  if (record && std::memcmp(vp::encodeRecord(*record).data(), data, size) != 0) std::abort();
}

void checkHandleName(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const auto handle = vp::parseHandleName(name);
  if (handle && (*handle == 0 || vp::handleName(*handle) != name)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkRecord(data, size);
  checkHandleName(data, size);
  return 0;
}
