// Feeds arbitrary bytes to a skin image as a bitmap file, then cuts it into regions and, on a
// second load, measures it as a positioning image. Cutting ends in regions whose shapes fit
// their rectangles inside the image, no regions, or a refusal; positioning in positions or
// a refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ScratchFile.h"
#include "skin/image/Image.h"

namespace {

constexpr vxt::skin::COLORREF kKey = 0x00FF00FF;

void CheckRegions(const vxt::skin::CPXImage& image, vxt::skin::PxResult result) {
  if (result == vxt::skin::PX_E_EMPTY_IMAGE || result == vxt::skin::PX_E_RESOURCE) {
    if (image.GetRegionCount() != 0) std::abort();
    return;
  }
  if (result != vxt::skin::PX_OK || image.GetRegionCount() < 1) std::abort();
  for (int i = 0; i < image.GetRegionCount(); ++i) {
    const vxt::skin::PxRect rect = image.GetRegionRect(i);
    if (rect.left < 0 || rect.top < 0 || rect.right > image.Width() || rect.bottom > image.Height()) std::abort();
    const QRect bounds = image.GetRegionShape(i).boundingRect();
    if (bounds != QRect(0, 0, rect.right - rect.left, rect.bottom - rect.top)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vxt::fuzz::ScratchFile file("vxt-image-regions-fuzz", ".bmp");
  const std::string path = file.write(data, size).string();
  {
    vxt::skin::CPXImage image("/", "/", "bmp", kKey);
    if (image.LoadFile(path) != vxt::skin::PX_OK) return 0;
    CheckRegions(image, image.CutRegions());
  }
  vxt::skin::CPXImage positions("/", "/", "bmp", kKey);
  if (positions.LoadFile(path) != vxt::skin::PX_OK) std::abort();
  const vxt::skin::PxResult result = positions.ComputePositions(true, 0x00FE00FE);
  if (result != vxt::skin::PX_OK && result != vxt::skin::PX_E_RESOURCE) std::abort();
  return 0;
}
