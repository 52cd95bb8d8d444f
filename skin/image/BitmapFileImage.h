#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QImage>

#include "skin/image/PixelStore.h"

// The parts of a Windows bitmap file image that the skin readers use. Every offset and
// size is checked against the bytes at hand, so nothing is read outside them and no
// buffer is sized from a header value alone.
namespace vxt::skin::bitmap {

inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kColorTableEntries = 256;
// Images above this many pixels are refused: no skin comes near it, and it bounds the
// pixel store a crafted 1-bit file could ask for.
inline constexpr std::uint64_t kMaxPixels = 32u * 1024 * 1024;

struct Layout {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint64_t dataOffset = 0;                           // of the bottom row, from the start of the file image
  std::uint64_t stride = 0;                               // bytes per row, padded to a multiple of 4
  std::array<COLORREF, kColorTableEntries> colorTable{};  // 8 bits per pixel; missing entries 0
  std::size_t colorCount = 0;                             // entries present in the file
};

std::uint16_t ReadU16(std::string_view data, std::size_t offset);
std::uint32_t ReadU32(std::string_view data, std::size_t offset);
std::uint32_t ReadU32BigEndian(std::string_view data, std::size_t offset);

// Bytes per row of `width` pixels of `bitsPerPixel`, padded to 4 bytes.
std::uint64_t RowStride(std::int32_t width, std::uint16_t bitsPerPixel);

// A bitmap file as a file loader takes it: "BM", an information header of 40 bytes or
// more, positive width and height, a depth of 1, 4, 8, 16, 24 or 32 bits, uncompressed
// (bit fields for 16 and 32 bits), its colour table and every pixel row inside `data`.
std::optional<Layout> ParseFile(std::string_view data);

// The fields at their fixed offsets of a 40-byte information header (no signature check),
// as SKFF payloads are read. Fails when the header, the 8-bit colour table or the rows
// lie outside `data`, or the size is not positive. The depth is not checked.
std::optional<Layout> ParseFixedHeader(std::string_view data);

// True for the depths whose rows become pixels: 8 and 24 bits.
bool HasConvertiblePixels(const Layout& layout);

// Converts the rows of an 8 or 24-bit image into `pixels`, which must be a
// QImage::Format_RGB32 image of the layout's size. The layout must come from one of the
// parsers above on `data`.
void ConvertRows(std::string_view data, const Layout& layout, PixelStore& pixels);

}  // namespace vxt::skin::bitmap
