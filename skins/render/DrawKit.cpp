/*
 * Runs a control's drawing callback once per live state and turns the results into finished
 * pictures, and holds the painting helpers such callbacks share. fourStates gives each run a fresh
 * transparent canvas, flattens it over the face colour and derives the disabled picture from the
 * normal one. glow, lamp and recess save and restore the painter, so the caller's pen, brush and
 * clip survive them.
 */
#include "DrawKit.h"

namespace vxt::skins {

QList<QImage> fourStates(QSize size, QColor under, const StateDrawing& draw, Keying keying) {
  QList<QImage> out;
  QImage normal;
  for (State s : {State::Normal, State::Hover, State::Pressed}) {
    QImage canvas = newCanvas(size);
    {
      // The inner scope ends the painter before the canvas is read for flattening.
      QPainter p(&canvas);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      draw(p, s);
    }
    out.append(keying == Keying::Keyed ? flatten(canvas, under) : flattenOpaque(canvas, under));
  }
  // The list holds normal, hover and pressed here, so front() is the normal picture, and
  // prepending puts disabled at index 0 as in State.
  out.prepend(disabledLook(out.front(), under));
  return out;
}

QPainterPath roundedRect(const QRectF& r, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

QLinearGradient verticalGradient(const QRectF& r, QColor top, QColor bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// Strokes the outline from widest to narrowest, so the translucent layers add up towards the
// shape. With reach 4 and strength 40 there are four strokes, from width 8 at alpha 6 down to
// width 2 at alpha 14.
void glow(QPainter& p, const QPainterPath& shape, QColor colour, qreal reach, int strength) {
  p.save();
  p.setBrush(Qt::NoBrush);
  const int steps = std::max(2, int(reach));
  for (int i = steps; i >= 1; --i) {
    const qreal w = 2.0 * reach * i / steps;
    p.setPen(QPen(withAlpha(colour, strength * (steps - i + 1) / (steps * steps) + 4), w, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPath(shape);
  }
  p.restore();
}

void lamp(QPainter& p, QPointF centre, qreal radius, QColor colour, bool lit) {
  p.save();
  p.setPen(Qt::NoPen);
  if (lit) {
    QRadialGradient halo(centre, radius * 2.6);
    halo.setColorAt(0, withAlpha(colour, 150));
    halo.setColorAt(1, withAlpha(colour, 0));
    p.setBrush(halo);
    p.drawEllipse(centre, radius * 2.6, radius * 2.6);
  }
  QRadialGradient body(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.3);
  body.setColorAt(0, lit ? mixed(colour, Qt::white, 0.55) : mixed(colour, Qt::white, 0.15));
  body.setColorAt(1, colour);
  p.setBrush(body);
  p.drawEllipse(centre, radius, radius);
  p.restore();
}

// The order of the three fills makes the relief: the light copy shows one pixel below the shape,
// and the clipped fill, lowered by 1.2, leaves a sliver of shadow along the top.
void recess(QPainter& p, const QPainterPath& shape, QColor fill, QColor shadow, QColor light) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(light);
  p.drawPath(shape.translated(0, 1));
  p.setBrush(shadow);
  p.drawPath(shape.translated(0, -0.0));
  p.setBrush(fill);
  p.setClipPath(shape);
  p.drawPath(shape.translated(0, 1.2));
  p.restore();
}

QColor withAlpha(QColor c, int alpha) {
  c.setAlpha(std::clamp(alpha, 0, 255));
  return c;
}

// Linear per channel, alpha included: t = 0 gives a and 1 gives b. t is not clamped, so keep it
// within that range.
QColor mixed(QColor a, QColor b, qreal t) {
  return QColor::fromRgbF(
      float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
      float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace vxt::skins
