/*
 * Reads the headers of a Windows bitmap held in memory into a Layout, then turns 8 and 24-bit rows
 * into 32-bit pixels. ParseFile checks signature, header size and depth; ParseFixedHeader takes
 * the fields at fixed offsets. Both end in SizeAndRowsValid, which sets the stride and proves that
 * the rows lie inside the data. The integer readers and ConvertRows do no range checks themselves,
 * so a layout must be used with the same bytes it was parsed from.
 */
#include "skin/image/BitmapFileImage.h"

#include <array>
#include <cstring>

namespace vxt::skin::bitmap {

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

bool Fits(std::string_view data, std::uint64_t offset, std::uint64_t size) {
  // Subtracts instead of adding, since offset + size could wrap around; the first test keeps the
  // subtraction from going below zero. With 100 bytes, offset 90 and size 10 fit, size 11 does
  // not.
  return offset <= data.size() && size <= data.size() - offset;
}

COLORREF TableEntry(std::string_view data, std::size_t offset) {
  // Goes through unsigned char because a plain char may be signed, and 0xFF would then spread ones
  // into the higher bits.
  const auto byte = [&](std::size_t i) { return static_cast<COLORREF>(static_cast<unsigned char>(data[offset + i])); };
  // The stored bytes FF 00 00 00, pure blue, become 0x00FF0000.
  return byte(0) << 16 | byte(1) << 8 | byte(2);  // stored blue, green, red, reserved
}

// `count` must not exceed kColorTableEntries, the size of the array; both parsers keep to that.
// Entries past `count` stay 0.
bool ReadColorTable(std::string_view data, std::size_t offset, std::size_t count, Layout& layout) {
  if (!Fits(data, offset, std::uint64_t{count} * 4)) return false;
  for (std::size_t i = 0; i < count; ++i) layout.colorTable[i] = TableEntry(data, offset + i * 4);
  layout.colorCount = count;
  return true;
}

bool SizeAndRowsValid(std::string_view data, Layout& layout) {
  // Comes before the casts to unsigned, which would make a negative size huge. Bitmaps stored top
  // row first have a negative height and are refused here.
  if (layout.width <= 0 || layout.height <= 0) return false;
  if (std::uint64_t(layout.width) * std::uint64_t(layout.height) > kMaxPixels) return false;
  layout.stride = RowStride(layout.width, layout.bitsPerPixel);
  // The stride is 0 when the depth field is 0, which ParseFixedHeader lets through up to this
  // point.
  return layout.stride > 0 && Fits(data, layout.dataOffset, layout.stride * std::uint64_t(layout.height));
}

bool DepthSupported(std::uint16_t bits, std::uint32_t compression) {
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
      return compression == kRgb;
    case 16:
    case 32:
      return compression == kRgb || compression == kBitFields;
    default:
      return false;
  }
}

}  // namespace

std::uint16_t ReadU16(std::string_view data, std::size_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + offset);
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t ReadU32(std::string_view data, std::size_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + offset);
  // Each byte is widened to unsigned before the shift; as an int, a byte of 0x80 or more shifted
  // by 24 would not fit.
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint32_t ReadU32BigEndian(std::string_view data, std::size_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + offset);
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

std::uint64_t RowStride(std::int32_t width, std::uint16_t bitsPerPixel) {
  // Five pixels of 24 bits are 120 bits, which round up to four 32-bit words: 16 bytes, 15 of them
  // pixels.
  return (std::uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
}

std::optional<Layout> ParseFile(std::string_view data) {
  // The size test comes first, so the signature and all the fixed fields read below lie inside the
  // data.
  if (!Fits(data, 0, kFileHeaderSize + kInfoHeaderSize) || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const std::uint32_t infoSize = ReadU32(data, 14);
  if (infoSize < kInfoHeaderSize || !Fits(data, kFileHeaderSize, infoSize)) return std::nullopt;
  Layout layout;
  layout.dataOffset = ReadU32(data, 10);
  layout.width = static_cast<std::int32_t>(ReadU32(data, 18));
  layout.height = static_cast<std::int32_t>(ReadU32(data, 22));
  layout.bitsPerPixel = ReadU16(data, 28);
  layout.compression = ReadU32(data, 30);
  if (!DepthSupported(layout.bitsPerPixel, layout.compression)) return std::nullopt;
  if (layout.bitsPerPixel <= 8) {
    const std::size_t maxColors = std::size_t{1} << layout.bitsPerPixel;
    const std::uint32_t used = ReadU32(data, 46);
    // Zero means a full table, and a larger count is cut to what the depth can index: 200 colours
    // in a 4-bit file become 16.
    const std::size_t count = used == 0 || used > maxColors ? maxColors : used;
    // The table follows the whole information header, which may be longer than 40 bytes.
    if (!ReadColorTable(data, kFileHeaderSize + infoSize, count, layout)) return std::nullopt;
  }
  if (!SizeAndRowsValid(data, layout)) return std::nullopt;
  return layout;
}

std::optional<Layout> ParseFixedHeader(std::string_view data) {
  if (!Fits(data, 0, kFileHeaderSize + kInfoHeaderSize)) return std::nullopt;
  Layout layout;
  layout.dataOffset = ReadU32(data, 10);
  layout.width = static_cast<std::int32_t>(ReadU32(data, 18));
  layout.height = static_cast<std::int32_t>(ReadU32(data, 22));
  layout.bitsPerPixel = ReadU16(data, 28);
  layout.compression = ReadU32(data, 30);
  // The header's own size and colour count are ignored: an 8-bit image must have 256 entries from
  // offset 54, so at least 1078 bytes.
  if (layout.bitsPerPixel == 8 &&
      !ReadColorTable(data, kFileHeaderSize + kInfoHeaderSize, kColorTableEntries, layout)) {
    return std::nullopt;
  }
  if (!SizeAndRowsValid(data, layout)) return std::nullopt;
  return layout;
}

bool HasConvertiblePixels(const Layout& layout) { return layout.bitsPerPixel == 8 || layout.bitsPerPixel == 24; }

// File rows are stored bottom row first; each becomes its picture row in one pass, its
// colours taken from the file's bytes or the colour table.
void ConvertRows(std::string_view data, const Layout& layout, PixelStore& pixels) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t width = std::size_t(layout.width);
  const std::size_t height = std::size_t(layout.height);
  std::array<QRgb, kColorTableEntries> table;
  // Converts each colour once instead of once per pixel. All 256 slots are filled, so any index
  // byte in a row is valid.
  for (std::size_t i = 0; i < kColorTableEntries; ++i) table[i] = StoredColor(layout.colorTable[i]);
  for (std::size_t row = 0; row < height; ++row) {
    const unsigned char* in = bytes + layout.dataOffset + row * layout.stride;
    auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(static_cast<int>(height - 1 - row)));
    if (layout.bitsPerPixel == 8) {
      for (std::size_t x = 0; x < width; ++x) line[x] = table[in[x]];
    } else {
      // Blue, green, red read as one little-endian word are the picture's 0x..RRGGBB; the
      // last pixel of a row is read byte by byte, as its word could reach past the data.
      for (std::size_t x = 0; x + 1 < width; ++x, in += 3) {
        QRgb word;
        std::memcpy(&word, in, sizeof word);
        // The mask drops the fourth byte, which belongs to the next pixel, and the top byte is set
        // to opaque.
        line[x] = 0xFF000000u | (word & 0xFFFFFFu);
      }
      // `in` has moved on to the last pixel. The width is at least 1 by SizeAndRowsValid, so width
      // - 1 cannot wrap.
      line[width - 1] = 0xFF000000u | QRgb{in[2]} << 16 | QRgb{in[1]} << 8 | in[0];
    }
  }
}

}  // namespace vxt::skin::bitmap
