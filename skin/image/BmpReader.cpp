/*
 * Reads a bitmap file whole and fills both the pixel store and the drawable bitmap from it.
 * ParseFile must accept the bytes first; 8 and 24-bit rows are then converted here, while Qt
 * decodes the other depths.
 */
#include "skin/image/BmpReader.h"

#include <QByteArray>

#include "platform/files/FileContents.h"
#include "skin/core/SkinResult.h"
#include "skin/image/BitmapFileImage.h"

namespace vxt::skin {

std::uint32_t CPXBmpReader::ReadFile(const std::string& path, QImage& bitmap, PixelStore& pixels) {
  std::string data;
  if (const std::error_code error = platform::readFileLimited(path, kMaxFileSize, data)) {
    // The size limit is this reader's own, so passing it counts as a load failure, not a file
    // system error.
    return error == std::errc::file_too_large ? PX_E_IMAGE_LOAD : static_cast<std::uint32_t>(error.value());
  }
  return ReadData(data, bitmap, pixels);
}

std::uint32_t CPXBmpReader::ReadData(std::string_view data, QImage& bitmap, PixelStore& pixels) {
  const std::optional<bitmap::Layout> layout = bitmap::ParseFile(data);
  if (!layout) return PX_E_IMAGE_LOAD;
  pixels = QImage(layout->width, layout->height, QImage::Format_RGB32);
  if (pixels.isNull()) return kNoPixelMemory;
  if (bitmap::HasConvertiblePixels(*layout)) {
    bitmap::ConvertRows(data, *layout, pixels);
    bitmap = pixels;
    return 0;
  }
  // Other depths draw as the file shows them; their pixel store holds colour 0 throughout.
  pixels.fill(StoredColor(0));
  // Wraps the bytes without copying them.
  bitmap = QImage::fromData(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())), "BMP");
  bitmap.detach();
  return bitmap.isNull() ? PX_E_IMAGE_LOAD : 0;
}

}  // namespace vxt::skin
