#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "skin/core/SkinTypes.h"

// Image files for the skin tests, written byte by byte so that a test controls every field.
namespace vxt::test {

// A picture as the author paints it: rows from the top, COLORREF pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<skin::COLORREF> pixels;

  Picture(int w, int h, skin::COLORREF fill) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
  skin::COLORREF& At(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  skin::COLORREF At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  // Paints columns left..right and rows top..bottom, all inclusive.
  void Fill(int left, int top, int right, int bottom, skin::COLORREF color);
};

// A bitmap file with a 40-byte information header. `rows` are the stored rows, bottom row
// first and padded; `table` the colour table entries as COLORREFs.
std::string EncodeBmpRaw(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel, std::uint32_t compression,
                         const std::vector<skin::COLORREF>& table, const std::string& rows);
std::string EncodeBmp24(const Picture& picture);
// Every colour of the picture goes into the table (at most 256), in order of first use.
std::string EncodeBmp8(const Picture& picture);

// An SKFF file around `payload` (a bitmap file image, stored inverted), with the check value
// that makes the check rule hold unless one is given.
std::string EncodeSkff(const std::string& payload, std::optional<std::uint32_t> check = std::nullopt);

void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace vxt::test
