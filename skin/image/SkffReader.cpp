/*
 * Turns the bytes of an SKFF file into a pixel image and a drawable bitmap for the screen.
 * ReadFile loads the file and hands it to ReadData, which checks the lengths, then the check
 * value, then undoes the inversion and passes the plain bitmap file to the bitmap helpers. Both
 * outputs stay untouched until the payload's header has been accepted.
 */
#include "skin/image/SkffReader.h"

#include <new>
#include <string>

#include "platform/files/FileContents.h"
#include "skin/core/SkinResult.h"
#include "skin/image/BitmapFileImage.h"
#include "skin/image/DrawableBitmap.h"

namespace vxt::skin {

namespace {

constexpr std::size_t kBitsPerPixelOffset = 28;

// The check value plus the sum of the stored payload bytes must be 0 modulo 2^32.
bool CheckRuleHolds(std::uint32_t check, std::string_view stored) {
  // The cast keeps bytes from 0x80 up from being added as negative numbers. Stored bytes 0x01 and
  // 0xFF add up to 256, so the check value must be 0xFFFFFF00.
  for (const char byte : stored) check += static_cast<unsigned char>(byte);
  return check == 0;
}

std::string Inverted(std::string_view stored) {
  std::string payload(stored);
  for (char& byte : payload) byte = static_cast<char>(~byte);
  return payload;
}

}  // namespace

std::uint32_t CPXSkffReader::ReadFile(const std::string& path, QImage& bitmap, PixelStore& pixels) {
  std::string data;
  if (const std::error_code error = platform::readFileLimited(path, kMaxFileSize, data)) {
    return error == std::errc::file_too_large ? PX_E_SKFF_MEMORY : PX_E_FILE_NOT_FOUND;
  }
  return ReadData(data, ScreenBitsPerPixel(), bitmap, pixels);
}

std::uint32_t CPXSkffReader::ReadData(std::string_view data, int screenDepth, QImage& bitmap, PixelStore& pixels) {
  if (data.size() < 2) return PX_E_UNEXPECTED_END;
  const std::size_t skipped = static_cast<unsigned char>(data[1]);
  // Byte 1 counts the bytes to skip after the first two. If it is 4, the check value lies at 6,
  // the payload size at 10 and the payload starts at 14.
  const std::size_t headerSize = skipped + 10;
  if (data.size() < headerSize) return PX_E_UNEXPECTED_END;
  const std::uint32_t check = bitmap::ReadU32BigEndian(data, skipped + 2);
  const std::uint32_t payloadSize = bitmap::ReadU32BigEndian(data, skipped + 6);
  // Subtracting cannot wrap, because the size was found to be at least headerSize above. Bytes
  // after the payload are ignored.
  if (data.size() - headerSize < payloadSize) return PX_E_UNEXPECTED_END;

  const std::string_view stored = data.substr(headerSize, payloadSize);
  if (!CheckRuleHolds(check, stored)) return PX_E_SKFF_CHECK;
  std::string payload;
  try {
    payload = Inverted(stored);
  } catch (const std::bad_alloc&) {
    return PX_E_SKFF_MEMORY;
  }

  if (payload.size() < bitmap::kFileHeaderSize + bitmap::kInfoHeaderSize) return PX_E_UNEXPECTED_END;
  const std::uint16_t bits = bitmap::ReadU16(payload, kBitsPerPixelOffset);
  // Depths other than 8 and 24 bits are refused whatever their compression says.
  if (bits != 8 && bits != 24) return PX_E_BIT_DEPTH;
  const std::optional<bitmap::Layout> layout = bitmap::ParseFixedHeader(payload);
  if (!layout) return PX_E_UNEXPECTED_END;

  pixels = QImage(layout->width, layout->height, QImage::Format_RGB32);
  if (pixels.isNull()) return PX_E_PIXEL_MEMORY;
  bitmap::ConvertRows(payload, *layout, pixels);
  bitmap = MakeScreenBitmap(pixels, screenDepth);
  return 0;
}

}  // namespace vxt::skin
