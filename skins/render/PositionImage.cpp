/*
 * Paints a map of the window in which every control is a rectangle of its own table colour, with
 * all pages side by side. positionPicture checks each rectangle against its page and the controls
 * placed before it, then marks the unused columns. On a violation it fills error and returns a
 * null image.
 */
#include "PositionImage.h"

#include "Picture.h"
#include "cpl/objects/SkinObjectTable.h"

#include <QPainter>

#include <bit>

namespace vxt::skins {

// Takes the lowest set bit, so a control shown on several pages is placed only on the first:
// 0b0110 gives page 1. An empty mask counts as page 0.
int positioningPage(uint32_t pages) { return pages ? std::countr_zero(pages) : 0; }

QImage positionPicture(const SkinDescription& spec, QString* error) {
  const int pageWidth = spec.window.width(), pages = cpl::kMainPageCount;
  // One extra column between neighbouring pages keeps the key colour, so page n starts at n *
  // (pageWidth + 1).
  QImage image(pages * pageWidth + (pages - 1), spec.window.height(), QImage::Format_RGB32);
  image.fill(kKeyColour);
  QList<QList<QRect>> taken(pages);
  QList<QList<bool>> used(pages, QList<bool>(pageWidth, false));
  for (int page = 0; page < pages; ++page)
    QPainter(&image).fillRect(QRect(page * (pageWidth + 1), 0, pageWidth, image.height()), QColor(kPositionGround));

  QPainter painter(&image);
  for (const cpl::SkinObjectEntry& e : cpl::skinObjectTable()) {
    if (e.call != cpl::SkinCall::Control) continue;
    const QRect r = spec.controls[e.id].rect;
    const int page = positioningPage(e.pages);
    // Row 0 is off limits to controls because the column marks are written there at the end.
    if (!QRect(QPoint(0, 1), QSize(pageWidth, image.height() - 1)).contains(r)) {
      *error = QString("control %1 leaves its page").arg(e.id);
      return {};
    }
    for (const QRect& other : taken[page])
      if (other.intersects(r)) {
        *error = QString("control %1 overlaps another control").arg(e.id);
        return {};
      }
    taken[page].append(r);
    // QRect::right() is the last column inside the rectangle, hence the inclusive bound.
    for (int x = r.left(); x <= r.right(); ++x) used[page][x] = true;
    painter.fillRect(r.translated(page * (pageWidth + 1), 0),
                     QColor(cpl::colourRed(e.positioningColour), cpl::colourGreen(e.positioningColour),
                            cpl::colourBlue(e.positioningColour)));
  }
  // Columns without a control carry the optimisation colour in their top row, so the scan skips them.
  for (int page = 0; page < pages; ++page)
    for (int x = 0; x < pageWidth; ++x)
      if (!used[page][x]) image.setPixel(page * (pageWidth + 1) + x, 0, kOptimisationColour);
  return image;
}

}  // namespace vxt::skins
