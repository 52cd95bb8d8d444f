#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/image/ImageReader.h"

namespace vxt::skin {

// Reads Windows bitmap files. Results: 0; the file system's error number when the file
// cannot be read (2 when it does not exist); 0x5000 when the pixel store cannot be
// allocated; PX_E_IMAGE_LOAD for a file that is not a bitmap it can load.
class CPXBmpReader : public CPXImageReader {
 public:
  static constexpr std::size_t kMaxFileSize = 64u * 1024 * 1024;
  static constexpr std::uint32_t kNotFound = 2;
  static constexpr std::uint32_t kNoPixelMemory = 0x5000;

  std::uint32_t ReadFile(const std::string& path, QImage& bitmap, PixelStore& pixels) override;
  // The same from the file's bytes.
  std::uint32_t ReadData(std::string_view data, QImage& bitmap, PixelStore& pixels);
};

}  // namespace vxt::skin
