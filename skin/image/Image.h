#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QRegion>

#include "skin/core/SkinResult.h"
#include "skin/core/SkinTypes.h"
#include "skin/image/PixelScans.h"
#include "skin/image/PixelStore.h"

class QWidget;

namespace vxt::skin {

class CPXPaletteSet;
class CPXSkinLog;
class ImagePrefetch;

// What the drawable bitmap describes after a load.
struct PxBitmapInfo {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  int planes = 0;
  int bitsPerPixel = 0;
};

struct PxSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PxSize&, const PxSize&) = default;
};

// One skin image: loaded from a bitmap or SKFF file, then either cut into numbered regions
// (pictures separated by columns of the transparent colour) or, for a positioning image,
// turned into one rectangle per colour. The image holds its pixel store (on a 32-bit screen,
// the drawable bitmap itself) only between the two steps.
class CPXImage {
 public:
  // What cutting and positioning may build from one image. A picture with a ragged outline
  // needs a few rectangles per row, a positioning image one colour per control; a crafted
  // image (a checkerboard, a picture of noise) would need one per pixel, many times the
  // memory of its pixels. Beyond these the image is refused with PX_E_RESOURCE.
  static constexpr std::size_t kMaxShapeRectangles = std::size_t{1} << 20;
  static constexpr std::size_t kMaxPositionColors = std::size_t{1} << 16;

  // `skinFolder` and `defaultFolder` end with the path separator; `imageType` is the skin's
  // image extension. Acquires the skin folder's palette set and the skin log.
  CPXImage(std::string skinFolder, std::string defaultFolder, std::string imageType, COLORREF transparentColor);
  virtual ~CPXImage();
  CPXImage(const CPXImage&) = delete;
  CPXImage& operator=(const CPXImage&) = delete;

  // From the skin: skin folder + name + "." + image type; otherwise default folder + name + ".SKFF".
  // A file that `prefetch` read already is taken from it.
  PxResult Load(const std::string& name, bool fromSkin, ImagePrefetch* prefetch = nullptr);
  // PX_OK, PX_E_IMAGE_FORMAT (no extension: no log entry; unknown one: 1506),
  // PX_E_FILE_NOT_FOUND (1504) or PX_E_IMAGE_LOAD (1505).
  PxResult LoadFile(const std::string& path, ImagePrefetch* prefetch = nullptr);

  const QImage& GetBitmap() const { return bitmap_; }
  const PxBitmapInfo& BitmapInfo() const { return bitmapInfo_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const PixelStore& Pixels() const { return pixels_; }
  int GetRegionCount() const { return regionCount_; }
  // Forwards to the palette set (see CPXPaletteSet::SelectPalette).
  PxResult SelectPalette(unsigned mode);
  CPXPaletteSet* PaletteSet() const { return paletteSet_; }

  // Regions: PX_OK, PX_E_NO_PIXELS, PX_E_EMPTY_IMAGE or PX_E_RESOURCE (out of memory, or
  // beyond kMaxShapeRectangles: no regions are kept). Frees the pixels unless the image is empty.
  PxResult CutRegions();
  // Positioning image: PX_OK, PX_E_NO_PIXELS or PX_E_RESOURCE (out of memory, or more
  // than kMaxPositionColors colours: no positions are kept). Frees the pixels and the
  // drawable bitmap: a positioning image is never drawn.
  PxResult ComputePositions(bool useOptimization, COLORREF optimizationColor);
  // The rectangle painted in `color` (right and bottom inclusive), or PX_E_COLOR_NOT_FOUND.
  PxResult GetPositionRect(COLORREF color, PxRect& rect) const;

  // The window's shape becomes the region's shape joined with `extra`; the window is
  // redrawn. PX_E_BAD_INDEX for an index not below the count, PX_E_WINDOW_SHAPE without a window.
  PxResult SetWindowShape(QWidget* window, int index, const QRegion& extra) const;
  // (0, 0, width, height) of the region, or PX_E_BAD_INDEX.
  PxResult GetRegionSize(int index, PxRect& rect) const;
  // The region's rectangle in the image (right and bottom exclusive); zeros out of range.
  PxRect GetRegionRect(int index) const;
  // The largest width and the largest height over all regions, each taken on its own.
  PxResult GetMaxRegionSize(PxSize& size) const;
  // True when (x, y) lies in the region's shape or in `extra`; false for a bad index.
  bool HitTest(int index, int x, int y, const QRegion& extra) const;
  // The region's outline with the rectangle's top-left corner at (0, 0); empty out of range.
  QRegion GetRegionShape(int index) const;

 private:
  void FreeContents();
  bool InRange(int index) const { return index >= 0 && index < regionCount_; }

  int regionCount_ = 0;
  PixelStore pixels_;
  // What a skin load's worker computed from the pixels already (ImagePrefetch).
  std::optional<RegionCut> precut_;
  std::optional<PositionScan> prescan_;
  std::unordered_map<COLORREF, PxRect> positions_;
  PxBitmapInfo bitmapInfo_;
  QImage bitmap_;
  std::vector<PxRect> regionRects_;
  std::vector<QRegion> regionShapes_;
  CPXPaletteSet* paletteSet_;
  CPXSkinLog* log_;
  std::string skinFolder_;
  std::string defaultFolder_;
  std::string imageType_;
  COLORREF transparentColor_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vxt::skin
