/*
 * Paints the check box and radio button pictures. Both public functions pass a shared routine one
 * function for the outline and one for the mark. That routine paints the sunken well, its border
 * and any glow, then the mark for the checked pictures.
 */
#include "ToggleArt.h"

#include "ButtonArt.h"
#include "DrawKit.h"

namespace vxt::skins {
namespace {

using ShapeOf = std::function<QPainterPath(const QRectF&)>;
using MarkOf = std::function<void(QPainter&, const QRectF&, QColor)>;

QList<QImage> toggle(const Theme& t, QSize size, const ShapeOf& shapeOf, const MarkOf& mark) {
  // The half pixel puts the 1-pixel border on whole pixels. The height loses one more pixel, for
  // the lip drawn 1 lower: at 16x16 the shape ends at y 14.5 and the lip at 15.5.
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 2);
  auto draw = [&](QPainter& p, State s, bool checked) {
    const QPainterPath shape = shapeOf(r);
    // a recessed well with a lighter lower lip
    p.setPen(Qt::NoPen);
    p.setBrush(t("panelLight"));
    p.drawPath(shapeOf(r.translated(0, 1)));
    // When pressed, both ends of the gradient are "slot", so the well turns flat.
    QColor fill = s == State::Pressed ? t("slot") : t("well");
    p.setBrush(verticalGradient(r, t("slot"), fill));
    p.setPen(QPen(s == State::Hover ? mixed(t("controlBorder"), t("accent"), 0.7) : t("controlBorder"), 1));
    p.drawPath(shape);
    if (s == State::Hover) {
      p.save();
      // The clip keeps the glow inside the outline; restore lifts it again before the mark is
      // drawn.
      p.setClipPath(shape);
      glow(p, shape, t("accent"), 2.5, 80);
      p.restore();
    }
    if (checked) {
      const QColor on = s == State::Pressed ? mixed(t("accent"), t("slot"), 0.3) : t("accent");
      if (s != State::Pressed) {
        p.save();
        p.setClipPath(shape);
        glow(p, shape, on, 3, 90);
        p.restore();
      }
      mark(p, r, on);
    }
  };
  QList<QImage> out = fourStates(size, panelUnder(t), [&](QPainter& p, State s) { draw(p, s, false); });
  // Appended after the unchecked four, so a checked picture sits 4 places after its unchecked one.
  out += fourStates(size, panelUnder(t), [&](QPainter& p, State s) { draw(p, s, true); });
  return out;
}

}  // namespace

QList<QImage> checkPictures(const Theme& t, QSize size) {
  return toggle(
      t, size, [](const QRectF& r) { return roundedRect(r, 4); },
      [](QPainter& p, const QRectF& r, QColor on) {
        p.save();
        p.setPen(QPen(on, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal w = r.width(), h = r.height();
        // At 16x16, r is 15 by 14, so the tick runs from (4.1, 7.8) down to (7.0, 10.6) and up to
        // (12.2, 4.7).
        p.drawPolyline(QPolygonF{QPointF(r.left() + w * 0.24, r.top() + h * 0.52),
                                 QPointF(r.left() + w * 0.43, r.top() + h * 0.72),
                                 QPointF(r.left() + w * 0.78, r.top() + h * 0.30)});
        p.restore();
      });
}

QList<QImage> radioPictures(const Theme& t, QSize size) {
  return toggle(
      t, size,
      [](const QRectF& r) {
        QPainterPath path;
        path.addEllipse(r);
        return path;
      },
      [](QPainter& p, const QRectF& r, QColor on) { lamp(p, r.center(), r.width() * 0.24, on, true); });
}

}  // namespace vxt::skins
