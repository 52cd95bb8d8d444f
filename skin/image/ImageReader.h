#pragma once
#include <cstdint>
#include <string>

#include <QImage>

#include "skin/image/PixelStore.h"

namespace vxt::skin {

// Reads one image file into the drawable bitmap and the pixel store. Lives for one load.
class CPXImageReader {
 public:
  virtual ~CPXImageReader() = default;
  // 0 on success; otherwise a reader-specific code (see the derived readers).
  virtual std::uint32_t ReadFile(const std::string& path, QImage& bitmap, PixelStore& pixels);
};

}  // namespace vxt::skin
