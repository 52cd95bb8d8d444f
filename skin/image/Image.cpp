/*
 * Loads a skin image: the file extension picks the reader, and bitmap and pixels come from the
 * prefetch or the file. Old contents are freed before the new ones arrive, and the reader's result
 * is mapped to a logged error or PX_OK.
 */
#include "skin/image/Image.h"

#include <memory>

#include "skin/core/ScriptValues.h"
#include "skin/core/SkinFileName.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"
#include "skin/image/BmpReader.h"
#include "skin/image/ImagePrefetch.h"
#include "skin/image/PaletteSet.h"
#include "skin/image/SkffReader.h"

namespace vxt::skin {

// Members are initialised in the order of their declaration, so the palette set is acquired while
// `skinFolder` still holds its text; the move comes later.
CPXImage::CPXImage(std::string skinFolder, std::string defaultFolder, std::string imageType, COLORREF transparentColor)
    : paletteSet_(AcquirePaletteSet(skinFolder)),
      log_(CPXSkinLog::Acquire()),
      skinFolder_(std::move(skinFolder)),
      defaultFolder_(std::move(defaultFolder)),
      imageType_(std::move(imageType)),
      transparentColor_(transparentColor) {}

CPXImage::~CPXImage() {
  FreeContents();
  log_->Release();
  ReleasePaletteSet(paletteSet_);
}

// Leaves pixels_ as it is.
void CPXImage::FreeContents() {
  regionShapes_.clear();
  positions_.clear();
  precut_.reset();
  prescan_.reset();
  bitmap_ = QImage();
  bitmapInfo_ = {};
  regionRects_.clear();
  regionCount_ = 0;
  width_ = height_ = 0;
}

PxResult CPXImage::Load(const std::string& name, bool fromSkin, ImagePrefetch* prefetch) {
  return LoadFile(fromSkin ? ResolveSkinFile(skinFolder_, name + "." + imageType_)
                           : ResolveSkinFile(defaultFolder_, name + ".SKFF"),
                  prefetch);
}

PxResult CPXImage::LoadFile(const std::string& path, ImagePrefetch* prefetch) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot == 0) return PX_E_IMAGE_FORMAT;
  // Upper-cased, so the extension matches in any mix of cases.
  const std::string extension = ToUpperAscii(std::string_view(path).substr(dot + 1));

  std::unique_ptr<CPXImageReader> reader;
  // The readers report a missing file by different codes, so the one to compare with is chosen
  // along with the reader.
  std::uint32_t notFound = 0;
  if (extension == "BMP") {
    reader = std::make_unique<CPXBmpReader>();
    notFound = CPXBmpReader::kNotFound;
  } else if (extension == "SKFF") {
    reader = std::make_unique<CPXSkffReader>();
    notFound = PX_E_FILE_NOT_FOUND;
  } else {
    log_->AddError(skinlog::kImageFormatUnknown, FormatLogText(skinlog::kMsgImageFormatUnknown, path.c_str()), "");
    return PX_E_IMAGE_FORMAT;
  }

  // Comes after the format checks, so a refused format leaves the previous image in place.
  FreeContents();
  ImagePrefetch::Decoded decoded;
  std::uint32_t result = 0;
  if (prefetch && prefetch->Take(path, decoded)) {
    // A prefetched failure arrives as a result code and is logged below just like a direct read's.
    result = decoded.result;
    bitmap_ = std::move(decoded.bitmap);
    pixels_ = std::move(decoded.pixels);
    precut_ = std::move(decoded.cut);
    prescan_ = std::move(decoded.positions);
  } else {
    result = reader->ReadFile(path, bitmap_, pixels_);
  }
  // Tested before the general failure, which would also catch this code.
  if (result == notFound) {
    log_->AddError(skinlog::kImageNotFound, FormatLogText(skinlog::kMsgImageNotFound, path.c_str()), "");
    return PX_E_FILE_NOT_FOUND;
  }
  if (result != 0) {
    // A failed read can leave a filled pixel store behind, as when Qt cannot decode a bitmap whose
    // header was accepted, so everything is cleared.
    FreeContents();
    pixels_ = QImage();
    log_->AddError(skinlog::kImageLoadFailed, FormatLogText(skinlog::kMsgImageLoadFailed, path.c_str()), "");
    return PX_E_IMAGE_LOAD;
  }
  width_ = bitmap_.width();
  height_ = bitmap_.height();
  bitmapInfo_ = {bitmap_.width(), bitmap_.height(), static_cast<int>(bitmap_.bytesPerLine()), bitmap_.isNull() ? 0 : 1,
                 bitmap_.depth()};
  return PX_OK;
}

PxResult CPXImage::SelectPalette(unsigned mode) { return paletteSet_->SelectPalette(mode); }

}  // namespace vxt::skin
