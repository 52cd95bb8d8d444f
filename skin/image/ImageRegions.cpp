#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

#include <QWidget>

#include "skin/image/Image.h"
#include "skin/image/PixelScans.h"
#include "skin/image/RegionShape.h"

// Cutting an image into regions, positioning images and the region queries of CPXImage.
namespace vxt::skin {

namespace {

struct Strip {
  int left;
  int right;  // exclusive
};

// Columns holding at least one pixel that is not the transparent colour, scanned row by
// row so that the pixel store is read in memory order. A column found filled is not read
// again: after the first rows of a picture only its key columns are left to scan.
std::vector<std::uint8_t> NonEmptyColumns(const PixelStore& pixels, QRgb transparent) {
  std::vector<std::uint8_t> filled(std::size_t(pixels.width()), 0);
  std::vector<std::uint32_t> unfilled(filled.size());
  for (std::size_t x = 0; x < unfilled.size(); ++x) unfilled[x] = static_cast<std::uint32_t>(x);
  for (int row = 0; row < pixels.height() && !unfilled.empty(); ++row) {
    const QRgb* line = StoredRow(pixels, row);
    std::size_t kept = 0;
    for (const std::uint32_t x : unfilled) {
      if (line[x] != transparent) {
        filled[x] = 1;
      } else {
        unfilled[kept++] = x;
      }
    }
    unfilled.resize(kept);
  }
  return filled;
}

std::vector<Strip> FindStrips(const std::vector<std::uint8_t>& filled) {
  std::vector<Strip> strips;
  const int width = static_cast<int>(filled.size());
  for (int x = 0; x < width;) {
    if (!filled[std::size_t(x)]) {
      ++x;
      continue;
    }
    const int left = x;
    while (x < width && filled[std::size_t(x)]) ++x;
    strips.push_back({left, x});
  }
  return strips;
}

bool CutStrips(const PixelStore& pixels, QRgb transparent, const std::vector<Strip>& strips,
               std::vector<QRegion>& shapes, std::vector<PxRect>& rects) {
  shapes.reserve(strips.size());
  rects.reserve(strips.size());
  std::size_t budget = CPXImage::kMaxShapeRectangles;
  for (const Strip& strip : strips) {
    PxRect bounds;
    std::optional<QRegion> shape = ShapeOfStrip(pixels, strip.left, strip.right, transparent, budget, bounds);
    if (!shape) return false;
    shapes.push_back(std::move(*shape));
    rects.push_back(bounds);
  }
  return true;
}

void Grow(PxRect& rect, int x, int y) {
  rect.left = std::min(rect.left, x);
  rect.right = std::max(rect.right, x);
  rect.top = std::min(rect.top, y);
  rect.bottom = std::max(rect.bottom, y);
}

// A run of one colour in a row crosses neither a skipped nor an empty column, so its
// strip start is that of its first pixel and its two ends grow the rectangle.
bool MeasurePositions(const PixelStore& pixels, QRgb transparent, const std::vector<std::uint8_t>& skipped,
                      const std::vector<int>& stripStart, std::unordered_map<COLORREF, PxRect>& positions) {
  const std::size_t width = std::size_t(pixels.width());
  for (int y = 0; y < pixels.height(); ++y) {
    const QRgb* row = StoredRow(pixels, y);
    for (std::size_t x = 0; x < width;) {
      const QRgb color = row[x];
      if (color == transparent || skipped[x]) {
        ++x;
        continue;
      }
      std::size_t end = x + 1;
      while (end < width && row[end] == color && !skipped[end]) ++end;
      const int first = static_cast<int>(x) - stripStart[x];
      const int last = static_cast<int>(end - 1) - stripStart[x];
      const auto [entry, added] = positions.try_emplace(ColorOfStored(color), PxRect{first, y, last, y});
      if (added && positions.size() > CPXImage::kMaxPositionColors) return false;
      if (!added) Grow(entry->second, first, y);
      Grow(entry->second, last, y);
      x = end;
    }
  }
  return true;
}

}  // namespace

// Shapes are built whole or not at all: an image beyond the rectangle budget, or one whose
// shapes do not fit in memory, keeps no regions.
RegionCut CutPixels(const PixelStore& pixels, COLORREF transparentColor) {
  RegionCut cut{transparentColor, PX_E_RESOURCE, {}, {}};
  try {
    const QRgb transparent = StoredColor(transparentColor);
    const std::vector<Strip> strips = FindStrips(NonEmptyColumns(pixels, transparent));
    if (strips.empty()) {
      cut.result = PX_E_EMPTY_IMAGE;
      return cut;
    }
    if (CutStrips(pixels, transparent, strips, cut.shapes, cut.rects)) cut.result = PX_OK;
  } catch (const std::bad_alloc&) {
  }
  if (cut.result != PX_OK) {
    std::vector<QRegion>().swap(cut.shapes);
    std::vector<PxRect>().swap(cut.rects);
  }
  return cut;
}

PositionScan ScanPositions(const PixelStore& pixels, COLORREF transparentColor, bool useOptimization,
                           COLORREF optimizationColor) {
  PositionScan scan{transparentColor, useOptimization, optimizationColor, PX_E_RESOURCE, {}};
  const std::size_t width = std::size_t(pixels.width());
  try {
    std::vector<std::uint8_t> skipped(width, 0);
    if (useOptimization && pixels.height() > 0) {
      const QRgb* topRow = StoredRow(pixels, 0);
      for (std::size_t x = 0; x < width; ++x) skipped[x] = topRow[x] == StoredColor(optimizationColor);
    }
    // Each column is measured from the start of its strip: one past the last column to
    // its left that held only the transparent colour (skipped columns do not count).
    const QRgb transparent = StoredColor(transparentColor);
    const std::vector<std::uint8_t> filled = NonEmptyColumns(pixels, transparent);
    std::vector<int> stripStart(width, 0);
    int start = 0;
    for (std::size_t x = 0; x < width; ++x) {
      if (skipped[x]) continue;
      stripStart[x] = start;
      if (!filled[x]) start = static_cast<int>(x) + 1;
    }
    if (MeasurePositions(pixels, transparent, skipped, stripStart, scan.positions)) scan.result = PX_OK;
  } catch (const std::bad_alloc&) {
  }
  if (scan.result != PX_OK) std::unordered_map<COLORREF, PxRect>().swap(scan.positions);
  return scan;
}

PxResult CPXImage::CutRegions() {
  if (pixels_.size() != QSize(width_, height_)) return PX_E_NO_PIXELS;
  RegionCut cut = precut_ && precut_->transparentColor == transparentColor_ ? std::move(*precut_)
                                                                            : CutPixels(pixels_, transparentColor_);
  precut_.reset();
  regionShapes_ = std::move(cut.shapes);
  regionRects_ = std::move(cut.rects);
  regionCount_ = static_cast<int>(regionRects_.size());
  if (cut.result != PX_E_EMPTY_IMAGE) pixels_ = QImage();
  return cut.result;
}

PxResult CPXImage::ComputePositions(bool useOptimization, COLORREF optimizationColor) {
  if (pixels_.size() != QSize(width_, height_)) return PX_E_NO_PIXELS;
  const bool prescanned = prescan_ && prescan_->transparentColor == transparentColor_ &&
                          prescan_->useOptimization == useOptimization &&
                          prescan_->optimizationColor == optimizationColor;
  PositionScan scan =
      prescanned ? std::move(*prescan_) : ScanPositions(pixels_, transparentColor_, useOptimization, optimizationColor);
  prescan_.reset();
  positions_ = std::move(scan.positions);
  pixels_ = QImage();
  bitmap_ = QImage();
  return scan.result;
}

PxResult CPXImage::GetPositionRect(COLORREF color, PxRect& rect) const {
  const auto found = positions_.find(color);
  if (found == positions_.end()) return PX_E_COLOR_NOT_FOUND;
  rect = found->second;
  return PX_OK;
}

PxResult CPXImage::SetWindowShape(QWidget* window, int index, const QRegion& extra) const {
  if (!InRange(index)) return PX_E_BAD_INDEX;
  if (!window) return PX_E_WINDOW_SHAPE;
  window->setMask(regionShapes_[std::size_t(index)].united(extra));
  window->update();
  return PX_OK;
}

PxResult CPXImage::GetRegionSize(int index, PxRect& rect) const {
  if (!InRange(index)) return PX_E_BAD_INDEX;
  const PxRect& region = regionRects_[std::size_t(index)];
  rect = {0, 0, region.right - region.left, region.bottom - region.top};
  return PX_OK;
}

PxRect CPXImage::GetRegionRect(int index) const { return InRange(index) ? regionRects_[std::size_t(index)] : PxRect{}; }

PxResult CPXImage::GetMaxRegionSize(PxSize& size) const {
  size = {};
  for (const PxRect& rect : regionRects_) {
    size.width = std::max(size.width, rect.right - rect.left);
    size.height = std::max(size.height, rect.bottom - rect.top);
  }
  return PX_OK;
}

bool CPXImage::HitTest(int index, int x, int y, const QRegion& extra) const {
  if (!InRange(index)) return false;
  const QPoint point(x, y);
  return regionShapes_[std::size_t(index)].contains(point) || extra.contains(point);
}

QRegion CPXImage::GetRegionShape(int index) const {
  return InRange(index) ? regionShapes_[std::size_t(index)] : QRegion();
}

}  // namespace vxt::skin
