/*
 * Turns a bitmap file into COLORREF pixels for the skin tests and refuses layouts other than
 * uncompressed, bottom-up 24-bit or 8-bit images. The whole file is read first, and its headers
 * and length are checked before the pixel loop, which has no checks of its own. On failure the
 * reason goes to the caller's error string.
 */
#include "skins/support/BitmapFile.h"

#include <fstream>
#include <iterator>

namespace {

uint32_t le(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

uint32_t colourRef(unsigned char blue, unsigned char green, unsigned char red) {
  return uint32_t(blue) << 16 | uint32_t(green) << 8 | red;
}

}  // namespace

std::optional<BitmapFile> readBitmapFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto fail = [error, &path](const std::string& why) {
    *error = path + ": " + why;
    return std::nullopt;
  };
  // The two headers take 14 + 40 = 54 bytes, which the reads below rely on.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return fail("not a bitmap file");
  BitmapFile bmp;
  const uint32_t offset = le(b, 10, 4), infoSize = le(b, 14, 4);
  bmp.width = int32_t(le(b, 18, 4));
  bmp.height = int32_t(le(b, 22, 4));
  bmp.bitsPerPixel = int(le(b, 28, 2));
  if (infoSize != 40) return fail("information header of " + std::to_string(infoSize) + " bytes");
  if (le(b, 26, 2) != 1 || le(b, 30, 4) != 0) return fail("planes or compression");
  // A negative height marks a bitmap stored top row first.
  if (bmp.width <= 0 || bmp.height <= 0) return fail("not stored bottom row first");
  if (bmp.bitsPerPixel != 24 && bmp.bitsPerPixel != 8)
    return fail(std::to_string(bmp.bitsPerPixel) + " bits per pixel");
  const size_t tableSize = bmp.bitsPerPixel == 8 ? 1024 : 0;
  if (offset != 54 + tableSize) return fail("pixel data at offset " + std::to_string(offset));
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4 = 16
  // bytes.
  const size_t row = (size_t(bmp.width) * size_t(bmp.bitsPerPixel) + 31) / 32 * 4;
  if (b.size() < offset + row * size_t(bmp.height)) return fail("file shorter than its pixel rows");
  for (size_t i = 0; i < tableSize / 4; ++i)
    bmp.colourTable.push_back(colourRef(b[54 + 4 * i], b[55 + 4 * i], b[56 + 4 * i]));
  for (int y = 0; y < bmp.height; ++y) {
    const size_t line = offset + row * size_t(y);
    for (int x = 0; x < bmp.width; ++x) {
      if (bmp.bitsPerPixel == 24) {
        const size_t p = line + 3 * size_t(x);
        bmp.pixels.push_back(colourRef(b[p], b[p + 1], b[p + 2]));
      } else {
        bmp.pixels.push_back(bmp.colourTable[b[line + size_t(x)]]);
      }
    }
  }
  return bmp;
}
