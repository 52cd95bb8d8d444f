/*
 * Walks the picture rows from top to bottom, splits each into runs of non-transparent pixels and
 * collects one list of rectangles that becomes the region. An empty row ends the current band, and
 * the caller's budget is lowered only when the whole shape has been built.
 */
#include "skin/image/RegionShape.h"

#include <utility>
#include <vector>

namespace vxt {

namespace {

using Runs = std::vector<std::pair<int, int>>;  // [first, last + 1) columns, relative to the strip

void RowRuns(const COLORREF* row, int left, int right, COLORREF transparent, Runs& runs) {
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

std::optional<QRegion> ShapeOfStrip(const PixelStore& pixels, int width, int height, int left, int right,
                                    COLORREF transparentColor, std::size_t& budget, PxRect& bounds) {
  std::vector<QRect> rects;
  std::size_t bandStart = 0;
  Runs runs;
  Runs previous;
  // With -2 the test against y - 1 fails for row 0, so the first filled row opens a new band.
  int previousRow = -2;
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < height; ++y) {
    const COLORREF* row = pixels.data() + std::size_t(height - 1 - y) * std::size_t(width);
    RowRuns(row, left, right, transparentColor, runs);
    if (runs.empty()) continue;
    if (top < 0) top = y;
    bottom = y + 1;
    if (previousRow == y - 1 && runs == previous) {
      for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(y);
    } else {
      // The list never outgrows the budget, because this test comes before the rectangles are
      // added; the subtraction therefore cannot wrap.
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
  // setRects takes the list as given: it must be sorted by row, then column, without overlaps, and
  // with one top and height per band. The loop above produces that order.
  shape.setRects(rects.data(), static_cast<int>(rects.size()));
  return shape;
}

}  // namespace vxt
