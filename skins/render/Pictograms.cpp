/*
 * Draws small line symbols as vectors, so they scale to any button size. The voice symbols and the
 * speaker place their points through Grid, which also scales their pen widths. The cross and the
 * chevron span their box directly and take the pen width in painter units. Each public function
 * restores the painter before it returns.
 */
#include "Pictograms.h"

#include <QPainterPath>

#include <cmath>

namespace vxt::skins {
namespace {

// Maps the 24-unit design grid onto the box.
struct Grid {
  QRectF box;
  // The smaller side sets the scale, so symbols keep their proportions in a box that is not
  // square.
  qreal unit() const { return std::min(box.width(), box.height()) / 24.0; }
  // Grid point (12, 12) lands on the centre of the box. In a 48 x 24 box at the origin the unit is
  // 1 and (0, 0) maps to (12, 0).
  QPointF operator()(qreal x, qreal y) const {
    const qreal u = unit();
    return {box.center().x() + (x - 12) * u, box.center().y() + (y - 12) * u};
  }
  QRectF rect(qreal x, qreal y, qreal w, qreal h) const { return {(*this)(x, y), (*this)(x + w, y + h)}; }
};

QPen line(QColor c, qreal width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Three sine periods under a half-sine envelope, so the wave starts and ends flat on the middle
// line. At step 20 the envelope is about 0.97 and the sine 1, which puts the crest near y = 5.2.
void standardVoice(QPainter& p, const Grid& g, QColor c) {
  QPainterPath wave;
  for (int i = 0; i <= 48; ++i) {
    const qreal x = 2 + 20.0 * i / 48;
    const qreal envelope = std::sin(M_PI * i / 48);
    const QPointF pt = g(x, 12 - 7 * envelope * std::sin(2 * M_PI * i / 16));
    i == 0 ? wave.moveTo(pt) : wave.lineTo(pt);
  }
  p.setPen(line(c, 1.9 * g.unit()));
  p.drawPath(wave);
}

void robot(QPainter& p, const Grid& g, QColor c) {
  const qreal u = g.unit();
  p.setPen(line(c, 1.7 * u));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(g.rect(4, 7, 16, 13), 2.5 * u, 2.5 * u);
  p.drawLine(g(12, 7), g(12, 3.5));
  p.setBrush(c);
  p.drawEllipse(g(12, 2.8), 1.3 * u, 1.3 * u);
  // The eyes are filled without a pen, since the outline would swell the small squares.
  p.setPen(Qt::NoPen);
  p.drawRect(g.rect(7.3, 10.6, 3, 3));
  p.drawRect(g.rect(13.7, 10.6, 3, 3));
  p.setPen(line(c, 1.4 * u));
  p.drawLine(g(8, 16.7), g(16, 16.7));
  for (qreal x : {10.0, 12.0, 14.0}) p.drawLine(g(x, 15.6), g(x, 17.8));
  p.drawLine(g(4, 12), g(2, 12));
  p.drawLine(g(20, 12), g(22, 12));
}

void male(QPainter& p, const Grid& g, QColor c) {
  const qreal u = g.unit();
  p.setPen(line(c, 2.0 * u));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(g(10, 14), 6 * u, 6 * u);
  // The shaft starts on the ring: (14.3, 9.7) is about 6.1 units from its centre at (10, 14).
  p.drawLine(g(14.3, 9.7), g(20.5, 3.5));
  p.drawLine(g(14.5, 3.5), g(20.5, 3.5));
  p.drawLine(g(20.5, 3.5), g(20.5, 9.5));
}

void female(QPainter& p, const Grid& g, QColor c) {
  const qreal u = g.unit();
  p.setPen(line(c, 2.0 * u));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(g(12, 9), 6 * u, 6 * u);
  p.drawLine(g(12, 15), g(12, 22.5));
  p.drawLine(g(8.5, 19), g(15.5, 19));
}

void child(QPainter& p, const Grid& g, QColor c) {
  const qreal u = g.unit();
  p.setPen(line(c, 1.8 * u));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(g(12, 13), 8.5 * u, 8.5 * u);
  QPainterPath curl;
  // The curl starts at the top of the head, 13 - 8.5 = 4.5.
  curl.moveTo(g(12, 4.5));
  curl.cubicTo(g(10, 1.5), g(15.5, 0.8), g(15, 3.6));
  p.drawPath(curl);
  p.setBrush(c);
  p.setPen(Qt::NoPen);
  p.drawEllipse(g(9, 12), 1.2 * u, 1.2 * u);
  p.drawEllipse(g(15, 12), 1.2 * u, 1.2 * u);
  p.setPen(line(c, 1.6 * u));
  p.setBrush(Qt::NoBrush);
  // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. From 200
  // degrees over 140 the arc passes the lowest point at 270, which makes a smile.
  p.drawArc(g.rect(8.5, 12.5, 7, 5), 200 * 16, 140 * 16);
}

}  // namespace

// Names are compared exactly, including case. An unknown name draws nothing and leaves the painter
// as it was, so the caller can fall back on something else.
bool drawVoicePictogram(QPainter& p, const QString& name, const QRectF& box, QColor colour) {
  p.save();
  const Grid g{box};
  if (name == "mv_standard")
    standardVoice(p, g, colour);
  else if (name == "mv_robot")
    robot(p, g, colour);
  else if (name == "mv_male")
    male(p, g, colour);
  else if (name == "mv_female")
    female(p, g, colour);
  else if (name == "mv_child")
    child(p, g, colour);
  else {
    p.restore();
    return false;
  }
  p.restore();
  return true;
}

void drawSpeaker(QPainter& p, const QRectF& box, QColor colour, bool muted, QColor muteColour) {
  p.save();
  const Grid g{box};
  const qreal u = g.unit();
  QPainterPath body;
  body.moveTo(g(3, 9));
  body.lineTo(g(7, 9));
  body.lineTo(g(12, 4.5));
  body.lineTo(g(12, 19.5));
  body.lineTo(g(7, 15));
  body.lineTo(g(3, 15));
  body.closeSubpath();
  p.setPen(line(colour, 1.4 * u));
  p.setBrush(colour);
  p.drawPath(body);
  p.setBrush(Qt::NoBrush);
  if (muted) {
    p.setPen(line(muteColour, 2.0 * u));
    p.drawLine(g(15.5, 8.5), g(21.5, 15.5));
    p.drawLine(g(21.5, 8.5), g(15.5, 15.5));
  } else {
    p.setPen(line(colour, 1.6 * u));
    // Starting at -55 degrees and spanning 110 centres both sound waves on three o'clock, facing
    // away from the speaker.
    p.drawArc(g.rect(10, 7.5, 7, 9), -55 * 16, 110 * 16);
    p.drawArc(g.rect(10, 4.5, 11, 15), -55 * 16, 110 * 16);
  }
  p.restore();
}

void drawCross(QPainter& p, const QRectF& box, QColor colour, qreal width) {
  p.save();
  p.setPen(line(colour, width));
  p.drawLine(box.topLeft(), box.bottomRight());
  p.drawLine(box.topRight(), box.bottomLeft());
  p.restore();
}

void drawChevron(QPainter& p, const QRectF& box, QColor colour, bool up, qreal width) {
  p.save();
  p.setPen(line(colour, width));
  // Here top is the y of the two outer ends and tip that of the middle point, so for an upward
  // chevron top is the lower edge.
  const qreal top = up ? box.bottom() : box.top(), tip = up ? box.top() : box.bottom();
  p.drawPolyline(QPolygonF{QPointF(box.left(), top), QPointF(box.center().x(), tip), QPointF(box.right(), top)});
  p.restore();
}

}  // namespace vxt::skins
