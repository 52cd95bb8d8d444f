/*
 * Draws the pictures of a slider: an empty track, a filled track and a thumb, each in four states.
 * slotRect ties them together, since the slot, the scale and the centre mark take their positions
 * from it, and it is derived from the thumb's size. The two tracks share one geometry, so that the
 * preview can cut both at the thumb's centre and join the parts without a step.
 */
#include "SliderArt.h"

#include "ButtonArt.h"
#include "DrawKit.h"

namespace vxt::skins {
namespace {

constexpr qreal kSlot = 6;  // slot thickness

// The slot runs exactly over the travel of the thumb's centre, plus its rounded ends.
QRectF slotRect(const ImageSpec& s) {
  // With a width of 200 and a thumb 20 wide, the centre travels from 10 to 190. The slot starts at
  // 7 and is 186 long, so its round ends reach 3 pixels beyond the travel on both sides.
  const qreal w = s.size.width(), h = s.size.height();
  if (s.vertical) {
    const qreal half = s.thumb.height() / 2.0;
    return {w / 2 - kSlot / 2, half - kSlot / 2, kSlot, h - 2 * half + kSlot};
  }
  const qreal half = s.thumb.width() / 2.0;
  return {half - kSlot / 2, h / 2 - kSlot / 2, w - 2 * half + kSlot, kSlot};
}

void scale(QPainter& p, const Theme& t, const ImageSpec& s) {
  // Fewer than two marks draw nothing, which also keeps the division by ticks - 1 away from zero.
  if (s.ticks < 2) return;
  p.save();
  const QRectF slot = slotRect(s);
  for (int i = 0; i < s.ticks; ++i) {
    // The first and last marks are major, and so is the middle one if the count is odd: of 11
    // marks that is i = 5, while 10 marks have no middle.
    const bool major = i == 0 || i == s.ticks - 1 || 2 * i == s.ticks - 1;
    const qreal len = major ? 4 : 2.5;
    p.setPen(QPen(withAlpha(t("secondary"), major ? 200 : 130), 1));
    if (s.vertical) {
      const qreal y = std::floor(slot.top() + kSlot / 2 + i * (slot.height() - kSlot) / (s.ticks - 1)) + 0.5;
      p.drawLine(QPointF(slot.left() - 4, y), QPointF(slot.left() - 4 - len, y));
      p.drawLine(QPointF(slot.right() + 4, y), QPointF(slot.right() + 4 + len, y));
    } else {
      // Half the slot thickness is taken off at both ends to get back to the thumb's travel. In a
      // slot from 7 to 193 with 11 marks they stand 18 apart, from 10 to 190. Rounding down and
      // adding 0.5 puts a one-pixel line on a pixel centre, so it stays sharp.
      const qreal x = std::floor(slot.left() + kSlot / 2 + i * (slot.width() - kSlot) / (s.ticks - 1)) + 0.5;
      p.drawLine(QPointF(x, slot.top() - 3), QPointF(x, slot.top() - 3 - len));
      p.drawLine(QPointF(x, slot.bottom() + 3), QPointF(x, slot.bottom() + 3 + len));
    }
  }
  p.restore();
}

void centreMark(QPainter& p, const Theme& t, const ImageSpec& s) {
  if (!s.centreMark) return;
  const QRectF slot = slotRect(s);
  const qreal x = std::floor(s.size.width() / 2.0) + 0.5;
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(t("secondary"));
  // Two triangles point at the slot from above and below, with their tips 1.5 pixels away from it.
  p.drawPolygon(
      QPolygonF{QPointF(x - 3, slot.top() - 5), QPointF(x + 3, slot.top() - 5), QPointF(x, slot.top() - 1.5)});
  p.drawPolygon(
      QPolygonF{QPointF(x - 3, slot.bottom() + 5), QPointF(x + 3, slot.bottom() + 5), QPointF(x, slot.bottom() + 1.5)});
  p.restore();
}

void track(QPainter& p, const Theme& t, const ImageSpec& s, State state, bool value) {
  p.fillRect(QRect(QPoint(0, 0), s.size), panelUnder(t));
  const QRectF slot = slotRect(s);
  const QPainterPath shape = roundedRect(slot, kSlot / 2);
  // With fill off, the filled track looks the same as the empty one, so no value part shows.
  const bool lit = value && s.fill;
  if (state == State::Hover || state == State::Pressed)
    glow(p, shape, t("accent"), 4, state == State::Pressed ? 80 : 50);
  scale(p, t, s);
  centreMark(p, t, s);
  p.setPen(Qt::NoPen);
  p.setBrush(t("panelLight"));
  // The light shape lies one pixel lower than the slot drawn over it, which leaves a bright rim
  // along the lower edge.
  p.drawPath(shape.translated(0, 1));
  p.setBrush(t("slot"));
  p.drawPath(shape);
  if (lit) {
    // One pixel of the slot stays visible around the fill. That leaves a thickness of 4, so the
    // radius of 2 still gives fully round ends.
    const QRectF inner = slot.adjusted(1, 1, -1, -1);
    QLinearGradient g = s.vertical ? QLinearGradient(inner.topLeft(), inner.topRight())
                                   : QLinearGradient(inner.topLeft(), inner.bottomLeft());
    g.setColorAt(0, mixed(t("accent"), Qt::white, 0.35));
    g.setColorAt(0.5, t("accent"));
    g.setColorAt(1, mixed(t("accent"), t("slot"), 0.35));
    p.setBrush(g);
    p.drawPath(roundedRect(inner, kSlot / 2 - 1));
  } else {
    p.setPen(QPen(withAlpha(Qt::black, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(slot.left() + 2, slot.top() + 1.5), QPointF(slot.right() - 2, slot.top() + 1.5));
  }
}

void thumb(QPainter& p, const Theme& t, const ImageSpec& s, State state) {
  const QSize size = s.thumb;
  const QRectF outer(0, 0, size.width(), size.height());
  QColor light = t("metalLight"), dark = t("metalDark");
  if (state == State::Hover) light = mixed(light, Qt::white, 0.4);
  // The order matters: light is mixed with the unpressed dark before dark itself changes.
  if (state == State::Pressed) light = mixed(light, dark, 0.45), dark = mixed(dark, t("slot"), 0.3);
  p.setPen(Qt::NoPen);
  p.setBrush(verticalGradient(outer, light, dark));
  p.drawPath(roundedRect(outer, 2.5));
  p.setPen(QPen(t("controlBorder"), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 2));
  // ridges across the grip, a bright line on the centre
  const qreal cx = size.width() / 2.0, cy = size.height() / 2.0;
  // Four ridges at -6, -3, 3 and 6 from the centre, each a dark line with a light one a pixel
  // further on. The middle is left free for the line drawn last.
  for (int i = -2; i <= 2; ++i) {
    if (i == 0) continue;
    const qreal d = i * 3.0;
    p.setPen(QPen(withAlpha(dark.darker(150), 200), 1));
    if (s.vertical)
      p.drawLine(QPointF(3, std::floor(cy + d) + 0.5), QPointF(size.width() - 3, std::floor(cy + d) + 0.5));
    else
      p.drawLine(QPointF(std::floor(cx + d) + 0.5, 3), QPointF(std::floor(cx + d) + 0.5, size.height() - 3));
    p.setPen(QPen(withAlpha(Qt::white, 110), 1));
    if (s.vertical)
      p.drawLine(QPointF(3, std::floor(cy + d) + 1.5), QPointF(size.width() - 3, std::floor(cy + d) + 1.5));
    else
      p.drawLine(QPointF(std::floor(cx + d) + 1.5, 3), QPointF(std::floor(cx + d) + 1.5, size.height() - 3));
  }
  p.setPen(QPen(state == State::Pressed ? t("accent") : t("faderLine"), 1.4));
  if (s.vertical)
    p.drawLine(QPointF(2, cy), QPointF(size.width() - 2, cy));
  else
    p.drawLine(QPointF(cx, 2), QPointF(cx, size.height() - 2));
}

}  // namespace

// The order is a contract with the preview, which finds a picture by group offset plus state:
// remaining track, filled track, thumb. The thumb pictures have the thumb's size, not the
// slider's, and are the keyed ones, because the thumb is laid over the track.
QList<QImage> sliderPictures(const Theme& t, const ImageSpec& spec) {
  QList<QImage> out;
  out += fourStates(spec.size, panelUnder(t), [&](QPainter& p, State s) { track(p, t, spec, s, false); });
  out += fourStates(spec.size, panelUnder(t), [&](QPainter& p, State s) { track(p, t, spec, s, true); });
  out += fourStates(
      spec.thumb, panelUnder(t), [&](QPainter& p, State s) { thumb(p, t, spec, s); }, Keying::Keyed);
  return out;
}

}  // namespace vxt::skins
