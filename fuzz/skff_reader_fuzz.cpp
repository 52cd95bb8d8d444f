// Feeds arbitrary bytes to the SKFF reader as a file's content, for a 16-bit and a 32-bit
// screen. A success must come with a bitmap in the screen's format, one pixel per pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "skin/image/SkffReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const int depth : {16, 32}) {
    QImage bitmap;
    vxt::skin::PixelStore pixels;
    if (vxt::skin::CPXSkffReader().ReadData(bytes, depth, bitmap, pixels) != 0) continue;
    if (bitmap.depth() != depth || pixels.size() != bitmap.size() || pixels.format() != QImage::Format_RGB32) {
      std::abort();
    }
  }
  return 0;
}
