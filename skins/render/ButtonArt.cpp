/*
 * Draws the state pictures of the skin's buttons from a theme's colours. Each picture function
 * passes a drawing callback to fourStates, directly for controls with one value or through
 * twoValues for those with two. The callbacks paint buttonFace first and put the symbol, lamp or
 * bar on top, so that order has to stay. Sizes derive from the picture size, mostly with fixed
 * margins.
 */
#include "ButtonArt.h"

#include "DrawKit.h"
#include "Pictograms.h"

namespace vxt::skins {
namespace {

// `lit` is tested first, so the hover mix applies to unlit symbols alone; an unlit pressed symbol
// keeps the plain glyph colour.
QColor glyphColour(const Theme& t, State s, bool lit) {
  if (lit) return s == State::Pressed ? mixed(t("accent"), t("slot"), 0.25) : t("accent");
  return s == State::Hover ? mixed(t("glyph"), t("accent"), 0.35) : t("glyph");
}

// Both values of a button, four states each.
QList<QImage> twoValues(QSize size, QColor under, const std::function<void(QPainter&, State, bool)>& draw) {
  // The order is the contract: all states of value 0 (`draw` gets false), then all states of value
  // 1.
  QList<QImage> out = fourStates(size, under, [&](QPainter& p, State s) { draw(p, s, false); });
  out += fourStates(size, under, [&](QPainter& p, State s) { draw(p, s, true); });
  return out;
}

}  // namespace

QColor titleUnder(const Theme& t) { return mixed(t("titleTop"), t("titleBottom"), 0.5); }
QColor panelUnder(const Theme& t) { return t("panel"); }

// Painter state is saved and restored, so callers keep their own pen, brush and clip. Tints add
// up: a lit face under the pointer gets the accent mix, then the highlight mix.
void buttonFace(QPainter& p, const QRectF& r, qreal radius, const Theme& t, State s, bool lit) {
  p.save();
  const QPainterPath shape = roundedRect(r, radius);
  QColor top = t("control"), bottom = t("controlBottom");
  if (lit) {
    top = mixed(top, t("accent"), 0.10);
    bottom = mixed(bottom, t("accent"), 0.07);
  }
  if (s == State::Hover) {
    top = mixed(top, t("controlHighlight"), 0.35);
    bottom = mixed(bottom, t("controlHighlight"), 0.2);
  }
  // The swap comes first, so the gradient is reversed and the stronger slot mix goes to the new
  // top. The commas keep all of it under the `if`.
  if (s == State::Pressed)
    std::swap(top, bottom), top = mixed(top, t("slot"), 0.35), bottom = mixed(bottom, t("slot"), 0.2);
  p.setPen(QPen(t("controlBorder"), 1));
  p.setBrush(verticalGradient(r, top, bottom));
  p.drawPath(shape);

  p.setClipPath(shape);
  if (s == State::Pressed) {
    p.setPen(QPen(withAlpha(t("slot"), 150), 2));
    // The 2-wide line moved down by 1.2 covers 0.2 to 2.2 inside the top edge; at the bottom the
    // same band falls outside the clip. It reads as an inner shadow.
    p.drawPath(shape.translated(0, 1.2));
  } else {
    p.setPen(QPen(withAlpha(t("controlHighlight"), 200), 1));
    p.drawPath(roundedRect(r.adjusted(1, 1, -1, 0), radius - 1).translated(0, 0.0));
    p.setPen(QPen(withAlpha(t("controlBottom"), 255), 1));
    // Starts 1 lower than the highlight but shares its sides, so it covers the bright line there
    // and leaves it along the top.
    p.drawPath(roundedRect(r.adjusted(1, 2, -1, -1), radius - 1));
  }
  if (lit || s == State::Hover) {
    const QColor edge = t("accent");
    glow(p, roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius), edge, 3, lit ? 120 : 70);
  }
  // With the clip still on, the outer half of the outline below would be cut off.
  p.setClipping(false);
  if (lit) {
    p.setPen(QPen(withAlpha(t("accent"), s == State::Pressed ? 150 : 220), 1));
    // Without this the outline's path would also be filled, over the face and its glow.
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedRect(r, radius));
  }
  p.restore();
}

QList<QImage> tabPictures(const Theme& t, QSize size) {
  // The half-pixel inset puts a 1-wide line on whole pixels: at width 20 the edges lie at 0.5 and
  // 19.5, filling columns 0 and 19.
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
  // Value 0 is the selected page: its lamp and lower edge are lit.
  return twoValues(size, titleUnder(t), [&](QPainter& p, State s, bool other) {
    const bool selected = !other;
    // Never lit, even when selected; the bar and the lamp alone show the selection.
    buttonFace(p, r, 6, t, s, false);
    if (selected) {
      p.save();
      p.setClipPath(roundedRect(r, 6));
      p.setPen(Qt::NoPen);
      QLinearGradient bar(0, 0, size.width(), 0);
      bar.setColorAt(0, withAlpha(t("accent"), 0));
      bar.setColorAt(0.5, withAlpha(t("accent"), 230));
      bar.setColorAt(1, withAlpha(t("accent"), 0));
      p.setBrush(bar);
      // At height 24 the bar runs from 20.5 to 22.5, just above the bottom border.
      p.drawRect(QRectF(6, size.height() - 3.5, size.width() - 12, 2));
      p.restore();
    }
    lamp(p, QPointF(9.5, size.height() / 2.0), 2.6, selected ? t("accent") : t("accentDim"),
         selected && s != State::Pressed);
  });
}

QList<QImage> closePictures(const Theme& t, QSize size) {
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
  return fourStates(size, titleUnder(t), [&](QPainter& p, State s) {
    // Half the shorter side as radius makes a square picture's face a circle.
    buttonFace(p, r, std::min(r.width(), r.height()) / 2, t, s, false);
    const qreal m = size.width() * 0.34;
    // Hover counts as lit here, so the cross takes the full accent colour instead of the hover
    // mix.
    drawCross(p, r.adjusted(m, m, -m, -m), glyphColour(t, s, s == State::Hover), 1.8);
  });
}

QList<QImage> mutePictures(const Theme& t, QSize size) {
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
  return twoValues(size, panelUnder(t), [&](QPainter& p, State s, bool muted) {
    buttonFace(p, r, 5, t, s, muted);
    const qreal h = size.height() - 6;
    // A square centred across the width, half a pixel to the left: for 30 x 24, `h` is 18 and the
    // box starts at x 5.5.
    const QRectF box(size.width() / 2.0 - h / 2 - 0.5, 3, h, h);
    drawSpeaker(p, box, muted ? glyphColour(t, s, true) : glyphColour(t, s, false), muted, t("accent"));
  });
}

QList<QImage> voicePictures(const Theme& t, QSize size, const QString& name) {
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
  return twoValues(size, panelUnder(t), [&](QPainter& p, State s, bool chosen) {
    buttonFace(p, r, 6, t, s, chosen);
    // The 14 taken from the height leaves room for the light strip: at height 50 an icon of 36
    // ends at 40.5 and the strip starts at 42.5.
    const qreal icon = std::min(size.width() - 10.0, size.height() - 14.0);
    const QRectF box(size.width() / 2.0 - icon / 2, 4.5, icon, icon);
    drawVoicePictogram(p, name, box, glyphColour(t, s, chosen));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(chosen ? t("accent") : t("accentDim"));
    const QRectF led(size.width() / 2.0 - 6, size.height() - 7.5, 12, 2.5);
    // Drawn before the strip, so the strip stays sharp on top of its glow.
    if (chosen && s != State::Pressed) glow(p, roundedRect(led, 1.2), t("accent"), 3, 120);
    p.drawRoundedRect(led, 1.2, 1.2);
    p.restore();
  });
}

QList<QImage> comboBoxPictures(const Theme& t, QSize size) {
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
  const qreal button = size.height() - 2;
  return fourStates(size, panelUnder(t), [&](QPainter& p, State s) {
    const QPainterPath shape = roundedRect(r, 5);
    p.setPen(QPen(s == State::Hover ? mixed(t("controlBorder"), t("accent"), 0.6) : t("controlBorder"), 1));
    p.setBrush(verticalGradient(r, t("well"), mixed(t("well"), t("control"), 0.5)));
    p.drawPath(shape);
    p.save();
    // Keeps the shadow line below inside the rounded corners.
    p.setClipPath(shape);
    p.setPen(QPen(withAlpha(t("slot"), 160), 2));
    p.drawLine(QPointF(0, 1), QPointF(size.width(), 1));
    p.restore();
    // A square segment at the right end: for 120 x 22, `button` is 20 and the segment spans x 99.5
    // to 118.5, 1 inside the frame.
    const QRectF seg(size.width() - button - 0.5, 1.5, button - 1, size.height() - 3);
    buttonFace(p, seg, 4, t, s, false);
    const qreal cw = 8, ch = 4;
    drawChevron(p, QRectF(seg.center().x() - cw / 2, seg.center().y() - ch / 2 + 0.5, cw, ch),
                glyphColour(t, s, s == State::Pressed), false, 1.6);
  });
}

QList<QImage> arrowPictures(const Theme& t, QSize size, bool up) {
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
  return fourStates(size, t("list"), [&](QPainter& p, State s) {
    buttonFace(p, r, 3, t, s, false);
    // The chevron is half as wide as the picture and half as high as it is wide: 8 x 4 at width
    // 16.
    const qreal cw = size.width() * 0.5, ch = cw / 2;
    drawChevron(p, QRectF(r.center().x() - cw / 2, r.center().y() - ch / 2, cw, ch),
                glyphColour(t, s, s == State::Pressed), up, 1.4);
  });
}

}  // namespace vxt::skins
