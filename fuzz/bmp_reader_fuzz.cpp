// Feeds arbitrary bytes to the bitmap reader as a file's content. A success must come with
// a drawable bitmap and exactly one pixel per bitmap pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "skin/image/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QImage bitmap;
  vxt::skin::PixelStore pixels;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (vxt::skin::CPXBmpReader().ReadData(bytes, bitmap, pixels) == 0) {
    if (bitmap.isNull() || pixels.size() != bitmap.size() || pixels.format() != QImage::Format_RGB32) std::abort();
  }
  return 0;
}
