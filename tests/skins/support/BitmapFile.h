#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A bitmap file read the way the skin image loader reads it: pixels as COLORREF values
// (0x00BBGGRR), stored bottom row first, after checking the headers that loader needs.
struct BitmapFile {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<uint32_t> pixels;       // width × height, bottom row first
  std::vector<uint32_t> colourTable;  // 8 bits per pixel only, as COLORREF

  // Pixel at column x of picture row y (y from the top).
  uint32_t at(int x, int y) const { return pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)]; }
};

std::optional<BitmapFile> readBitmapFile(const std::string& path, std::string* error);
