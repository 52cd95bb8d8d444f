/*
 * Draws the face of a drop-down list and the pieces from which a scroll bar of any length can be
 * put together. scrollBarPictures asks trackPart and thumbPart for a start cap, a tile and an end
 * cap each. Both draw a rounded bar that overshoots the canvas on every side that is not an end,
 * so the pieces meet without a seam.
 */
#include "ListArt.h"

#include "DrawKit.h"

namespace vxt::skins {
namespace {

constexpr qreal kSlot = 6;

QImage trackPart(const Theme& t, int thickness, int length, bool start, bool end) {
  QImage canvas = newCanvas(QSize(thickness, length));
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(canvas.rect(), t("list"));
  const qreal x = thickness / 2.0 - kSlot / 2;
  // A 6-pixel start cap gets a slot from y = 1 to y = 12, so its lower rounding falls outside the
  // canvas. A tile overshoots on both sides and shows straight edges only.
  QRectF slot(x, start ? 1 : -kSlot, kSlot, length + (start ? -1 : kSlot) + (end ? -1 : kSlot));
  p.setPen(Qt::NoPen);
  p.setBrush(t("slot"));
  p.drawPath(roundedRect(slot, kSlot / 2));
  p.end();
  return flattenOpaque(canvas, t("list"));
}

// Caps are drawn with the colour key over the track; the tile is opaque.
QImage thumbPart(const Theme& t, int width, int length, bool start, bool end) {
  QImage canvas = newCanvas(QSize(width, length));
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal r = width / 2.0;
  const QRectF body(0, start ? 0 : -r, width, length + (start ? 0 : r) + (end ? 0 : r));
  // The gradient runs across the width alone, so all rows of the tile are alike and it can repeat
  // unnoticed.
  QLinearGradient g(0, 0, width, 0);
  g.setColorAt(0, t("metalLight"));
  g.setColorAt(1, t("metalDark"));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(roundedRect(body, r));
  p.end();
  return flatten(canvas, t("list"));
}

}  // namespace

QImage comboListPicture(const Theme& t, QSize size) {
  QImage canvas = newCanvas(size);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, size.width(), size.height());
  p.setPen(Qt::NoPen);
  p.setBrush(verticalGradient(r, mixed(t("list"), t("controlHighlight"), 0.25), t("list")));
  p.drawPath(roundedRect(r, 6));
  p.setPen(QPen(t("listRim"), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5.5));
  p.end();
  return flattenBinary(canvas, t("listRim"));
}

QList<QImage> scrollBarPictures(const Theme& t, int thickness) {
  // The caps are half as long as the thumb is wide, matching the radius of their rounding. Below a
  // thickness of 6 they would have no length at all.
  const int thumb = thickness - 4;
  return {trackPart(t, thickness, 6, true, false), trackPart(t, thickness, 8, false, false),
          trackPart(t, thickness, 6, false, true), thumbPart(t, thumb, thumb / 2, true, false),
          thumbPart(t, thumb, 4, false, false),    thumbPart(t, thumb, thumb / 2, false, true)};
}

}  // namespace vxt::skins
