/*
 * Turns one strip of an image into a region, row by row from the top. Each row is reduced to its
 * runs of non-transparent pixels; equal runs directly below stretch the current band, others open
 * a new one. The finished rectangles are moved up to row 0 and become the region.
 */
#include "skin/image/RegionShape.h"

#include <utility>
#include <vector>

namespace vxt::skin {

namespace {

using Runs = std::vector<std::pair<int, int>>;  // [first, last + 1) columns, relative to the strip

void RowRuns(const QRgb* row, int left, int right, QRgb transparent, Runs& runs) {
  runs.clear();
  int x = left;
  while (x < right) {
    while (x < right && row[x] == transparent) ++x;
    if (x == right) break;
    const int first = x;
    while (x < right && row[x] != transparent) ++x;
    runs.emplace_back(first - left, x - left);
  }
}

}  // namespace

std::optional<QRegion> ShapeOfStrip(const PixelStore& pixels, int left, int right, QRgb transparent,
                                    std::size_t& budget, PxRect& bounds) {
  const int height = pixels.height();
  std::vector<QRect> rects;
  std::size_t bandStart = 0;
  Runs runs;
  Runs previous;
  // With -2, row 0 cannot pass for the continuation of a band, since it compares against -1.
  int previousRow = -2;
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < height; ++y) {
    RowRuns(StoredRow(pixels, y), left, right, transparent, runs);
    if (runs.empty()) continue;
    if (top < 0) top = y;
    bottom = y + 1;
    if (previousRow == y - 1 && runs == previous) {
      for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(y);
    } else {
      // The list never outgrows the budget, so this unsigned subtraction cannot wrap. With a
      // budget of 5 and 3 rectangles, a new band of 3 runs is refused.
      if (runs.size() > budget - rects.size()) return std::nullopt;
      bandStart = rects.size();
      for (const auto& [first, end] : runs) rects.emplace_back(first, y, end - first, 1);
      std::swap(previous, runs);
    }
    previousRow = y;
  }
  budget -= rects.size();
  if (top < 0) {
    bounds = {};
    return QRegion();
  }
  for (QRect& rect : rects) rect.translate(0, -top);
  bounds = {left, top, right, bottom};
  QRegion shape;
  shape.setRects(rects.data(), static_cast<int>(rects.size()));
  return shape;
}

}  // namespace vxt::skin
