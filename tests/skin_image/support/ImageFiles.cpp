/*
 * Builds BMP and SKFF files in memory for tests that need exact or deliberately odd contents. The
 * two picture encoders turn top-down pixels into padded bottom-up rows and hand them to
 * EncodeBmpRaw, which writes the headers and appends the rows without checking them against the
 * size or depth it is given. Integers are little-endian in bitmaps and big-endian in the
 * container.
 */
#include "skin_image/support/ImageFiles.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vxt::test {

namespace {

void PutU16(std::string& out, std::uint32_t value) {
  out.push_back(char(value & 0xFF));
  out.push_back(char((value >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void PutU32BigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
}

// Bytes per stored row, rounded up to a multiple of 4 as BMP requires: width 3 at 24 bits gives
// (72 + 31) / 32 * 4 = 12 for 9 bytes of pixels.
std::size_t Stride(int width, int bits) { return std::size_t((width * bits + 31) / 32 * 4); }

}  // namespace

void Picture::Fill(int left, int top, int right, int bottom, skin::COLORREF color) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) At(x, y) = color;
  }
}

std::string EncodeBmpRaw(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel, std::uint32_t compression,
                         const std::vector<skin::COLORREF>& table, const std::string& rows) {
  // File header, information header, then 4 bytes per table entry: a full table of 256 puts the
  // pixels at 1078.
  const std::uint32_t dataOffset = 14 + 40 + std::uint32_t(table.size()) * 4;
  std::string out = "BM";
  PutU32(out, dataOffset + std::uint32_t(rows.size()));
  PutU32(out, 0);
  PutU32(out, dataOffset);
  PutU32(out, 40);
  PutU32(out, std::uint32_t(width));
  // A negative height keeps its bit pattern through the cast, so a test can also ask for a
  // top-down bitmap.
  PutU32(out, std::uint32_t(height));
  PutU16(out, 1);
  PutU16(out, bitsPerPixel);
  PutU32(out, compression);
  PutU32(out, std::uint32_t(rows.size()));
  PutU32(out, 2835);
  PutU32(out, 2835);
  PutU32(out, std::uint32_t(table.size()));
  PutU32(out, 0);
  for (const skin::COLORREF c : table) {
    // COLORREF has red in its low byte while the file wants blue first: 0x00112233 is written as
    // 11 22 33 00.
    out.push_back(char((c >> 16) & 0xFF));
    out.push_back(char((c >> 8) & 0xFF));
    out.push_back(char(c & 0xFF));
    out.push_back(0);
  }
  return out + rows;
}

std::string EncodeBmp24(const Picture& picture) {
  std::string rows;
  const std::size_t stride = Stride(picture.width, 24);
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      const skin::COLORREF c = picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
      row.push_back(char((c >> 16) & 0xFF));
      row.push_back(char((c >> 8) & 0xFF));
      row.push_back(char(c & 0xFF));
    }
    row.resize(stride, '\0');
    rows += row;
  }
  return EncodeBmpRaw(picture.width, picture.height, 24, 0, {}, rows);
}

std::string EncodeBmp8(const Picture& picture) {
  std::vector<skin::COLORREF> table;
  std::string rows;
  const std::size_t stride = Stride(picture.width, 8);
  // The table fills along this bottom-up walk, so index 0 is the colour of the bottom left pixel.
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      const skin::COLORREF c = picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
      auto found = std::find(table.begin(), table.end(), c);
      if (found == table.end()) {
        // An index has to fit in one byte, so the 257th distinct colour throws.
        if (table.size() == 256) throw std::runtime_error("more than 256 colours");
        found = table.insert(table.end(), c);
      }
      row.push_back(char(found - table.begin()));
    }
    row.resize(stride, '\0');
    rows += row;
  }
  // Filled up only after the rows are done; earlier, the zero entries would count as colours in
  // use and trip the limit above.
  table.resize(256, 0);
  return EncodeBmpRaw(picture.width, picture.height, 8, 0, table, rows);
}

std::string EncodeSkff(const std::string& payload, std::optional<std::uint32_t> check) {
  std::string stored = payload;
  std::uint32_t sum = 0;
  for (char& byte : stored) {
    byte = char(~byte);
    sum += static_cast<unsigned char>(byte);
  }
  const std::string skipped = "VXT";
  std::string out;
  out.push_back('S');
  out.push_back(char(skipped.size()));
  out += skipped;
  // The default is the negated sum of the inverted bytes, so check and stored bytes add up to 0
  // modulo 2^32: the payload "A" (0x41) is stored as 0xBE and gets 0xFFFFFF42.
  PutU32BigEndian(out, check.value_or(0u - sum));
  PutU32BigEndian(out, std::uint32_t(stored.size()));
  return out + stored;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  // A file that could not be opened is caught here too, because the stream's error state persists
  // through the write.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace vxt::test
