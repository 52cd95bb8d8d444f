#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/image/ImageReader.h"

namespace vxt::skin {

// Reads SKFF files: a short header with a check value and the size of a payload that is
// a bit-inverted bitmap file image (8 or 24 bits per pixel). The drawable bitmap is made
// in the screen's format (none for a depth other than 16, 24 and 32). Results: 0,
// PX_E_FILE_NOT_FOUND, PX_E_UNEXPECTED_END (file shorter than its header or payload size,
// colour table or pixel rows outside the payload, size not positive), PX_E_SKFF_MEMORY,
// PX_E_SKFF_CHECK, PX_E_BIT_DEPTH (any depth but 8 and 24 bits), PX_E_PIXEL_MEMORY.
class CPXSkffReader : public CPXImageReader {
 public:
  static constexpr std::size_t kMaxFileSize = 64u * 1024 * 1024;

  std::uint32_t ReadFile(const std::string& path, QImage& bitmap, PixelStore& pixels) override;
  // The same from the file's bytes, for a screen of `screenDepth` bits per pixel.
  std::uint32_t ReadData(std::string_view data, int screenDepth, QImage& bitmap, PixelStore& pixels);
};

}  // namespace vxt::skin
