/*
 * Packs a bitmap file into a labelled container with inverted bytes, and unpacks it again. The
 * layout is a zero byte, the label length, the label, a big-endian check value, a big-endian size
 * and the payload. Both directions sum the stored bytes modulo 2^32, so check value plus sum must
 * come to 0.
 */
#include "skin/image/SkffContainer.h"

#include <cstdint>

namespace vxt::skin {

namespace {

void putBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

uint32_t bigEndianAt(std::string_view data, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(data[at + i]);
  return value;
}

}  // namespace

std::string PackSkff(std::string_view bitmapFile, std::string_view label) {
  std::string stored;
  stored.reserve(bitmapFile.size());
  uint32_t sum = 0;
  for (char c : bitmapFile) {
    uint8_t inverted = static_cast<uint8_t>(~static_cast<uint8_t>(c));
    stored += static_cast<char>(inverted);
    sum += inverted;
  }
  // The length field is one byte, so longer labels are cut to 255.
  label = label.substr(0, 255);
  std::string out;
  out += '\0';
  out += static_cast<char>(label.size());
  out += label;
  // A single input byte 0x01 is stored as 0xFE, giving the check value 0xFFFFFF02; adding 0xFE
  // wraps to 0.
  putBigEndian(out, 0u - sum);
  putBigEndian(out, static_cast<uint32_t>(stored.size()));
  return out + stored;
}

std::optional<std::string> UnpackSkff(std::string_view file, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (file.size() < 2) return fail("the file is too short for an SKFF header");
  size_t labelLength = static_cast<uint8_t>(file[1]);
  // Two leading bytes and two four-byte numbers make 10; a 7-byte label gives 17.
  size_t headerSize = 10 + labelLength;
  if (file.size() < headerSize) return fail("the SKFF header is cut short");
  uint32_t check = bigEndianAt(file, 2 + labelLength);
  uint32_t size = bigEndianAt(file, 6 + labelLength);
  // The header length is already checked, so the subtraction cannot wrap. Bytes after the payload
  // are ignored.
  if (file.size() - headerSize < size) return fail("the payload is shorter than its size says");
  std::string payload;
  payload.reserve(size);
  for (char c : file.substr(headerSize, size)) {
    check += static_cast<uint8_t>(c);
    payload += static_cast<char>(~static_cast<uint8_t>(c));
  }
  if (check != 0) return fail("the check value does not match the payload");
  return payload;
}

}  // namespace vxt::skin
