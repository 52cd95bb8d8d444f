/*
 * Paints the whole window background of one page and flattens it to a picture with a hard outline.
 * facePicture works from back to front: body gradient, title strip, caption, panels, wells,
 * emblem, texts and finally the rim, so later layers cover earlier ones. Colours are looked up by
 * name in the skin's theme, and positions come from the page's layout. headingArt stands apart
 * from that path: it paints a panel heading onto a painter the caller supplies, using the same
 * font and text helpers.
 */
#include "FaceArt.h"

#include "DrawKit.h"

#include <QFontMetricsF>

namespace vxt::skins {
namespace {

// A fixed pseudo-random sequence, so that every build draws the same brushing.
class Streaks {
 public:
  // Steps a 64-bit linear congruential generator, which wraps on overflow by design of unsigned
  // arithmetic. The top 53 bits fit a double exactly, so the result lies in [0, 1) and never
  // reaches 1.
  double next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return double(state_ >> 11) / double(1ull << 53);
  }

 private:
  // The constant seed restarts the sequence for each Streaks object, so every strip of the same
  // size gets identical streaks.
  quint64 state_ = 0x5eed;
};

// Each pixel row gets six faint streaks, 20 to 180 pixels long with an alpha of 5 to 11. A streak
// may run past the right edge, so the caller has to clip.
void titleStrip(QPainter& p, const QRectF& r, const Theme& t, bool brushed) {
  p.fillRect(r, verticalGradient(r, t("titleTop"), t("titleBottom")));
  if (!brushed) return;
  Streaks random;
  for (int y = int(r.top()); y < int(r.bottom()); ++y) {
    for (int k = 0; k < 6; ++k) {
      // Each streak takes four numbers in a fixed order: position, length, tone, alpha. Adding,
      // dropping or reordering a call changes every streak after it.
      const double x = r.left() + random.next() * r.width();
      const double len = 20 + random.next() * 160;
      const bool light = random.next() < 0.5;
      p.setPen(QPen(
          light ? QColor(255, 255, 255, 5 + int(random.next() * 7)) : QColor(0, 0, 0, 5 + int(random.next() * 7)), 1));
      p.drawLine(QPointF(x, y + 0.5), QPointF(x + len, y + 0.5));
    }
  }
}

// Engraving is a second copy of the text painted first, one pixel off. Dark themes put a shadow
// above the letters, light themes a translucent white below them, so the light seems to come from
// above in both.
void faceText(QPainter& p, const SkinDescription& spec, const FaceText& text) {
  p.save();
  p.setFont(faceFont(spec.labelFace, text.pixelSize, text.bold, text.spacing));
  if (text.engraved) {
    p.setPen(spec.theme.dark() ? spec.theme("labelShadow") : QColor(255, 255, 255, 200));
    p.drawText(QRectF(text.rect).translated(0, spec.theme.dark() ? -1 : 1), text.align, text.text);
  }
  // The text names its colour by theme key, not by value.
  p.setPen(spec.theme(text.colour.toLatin1().constData()));
  p.drawText(QRectF(text.rect), text.align, text.text);
  p.restore();
}

void panel(QPainter& p, const SkinDescription& spec, const PanelSpec& panel) {
  const Theme& t = spec.theme;
  // The half-pixel inset centres the one-pixel border on whole pixels, which keeps straight edges
  // sharp under antialiasing.
  const QRectF r = QRectF(panel.rect).adjusted(0.5, 0.5, -0.5, -0.5);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(t("panelLight"));
  // Painted first and one pixel lower, so only a thin light line stays visible under the panel's
  // bottom edge.
  p.drawPath(roundedRect(r.translated(0, 1), 8));
  p.setBrush(t("panel"));
  p.setPen(QPen(t("panelEdge"), 1));
  p.drawPath(roundedRect(r, 8));
  p.restore();
}

void well(QPainter& p, const Theme& t, const QRect& rect) {
  const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(t("panelLight"));
  p.drawPath(roundedRect(r.translated(0, 1), 4));
  p.setPen(QPen(t("controlBorder"), 1));
  p.setBrush(verticalGradient(r, t("slot"), t("well")));
  p.drawPath(roundedRect(r, 4));
  // A faint reflection just above the bottom edge, kept 4 pixels from either side to clear the
  // rounded corners.
  p.setPen(QPen(withAlpha(t("secondary"), 70), 1));
  p.drawLine(QPointF(r.left() + 4, r.bottom() - 1), QPointF(r.right() - 4, r.bottom() - 1));
  p.restore();
}

void emblem(QPainter& p, const Theme& t, const QRect& rect) {
  const QRectF r(rect);
  const QPointF c = r.center();
  // The 4 pixels left free are the reach of the halo below, which therefore just fits into the
  // rectangle.
  const qreal radius = std::min(r.width(), r.height()) / 2 - 4;
  p.save();
  glow(
      p,
      [&] {
        QPainterPath path;
        path.addEllipse(c, radius, radius);
        return path;
      }(),
      t("accent"), 4, 40);
  QConicalGradient ring(c, 45);
  // The first and last stops share a colour, so the sweep closes without a visible seam at 45
  // degrees.
  ring.setColorAt(0, t("metalLight"));
  ring.setColorAt(0.25, t("metalDark"));
  ring.setColorAt(0.5, t("metalLight"));
  ring.setColorAt(0.75, t("metalDark"));
  ring.setColorAt(1, t("metalLight"));
  p.setPen(QPen(t("controlBorder"), 1));
  p.setBrush(ring);
  p.drawEllipse(c, radius, radius);
  p.setBrush(verticalGradient(r, t("slot"), t("well")));
  p.drawEllipse(c, radius - 6, radius - 6);
  // a level meter of seven bars, the middle ones lit
  const qreal bar = (radius - 6) * 2 / 11;
  const double heights[] = {0.30, 0.55, 0.80, 1.0, 0.70, 0.45, 0.25};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    const qreal h = heights[i] * (radius - 6) * 1.2;
    // Bars are spaced 1.35 widths apart, and 0.175 is half of the gap. Bar 3 thus starts at -0.675
    // + 0.175 = -0.5 widths from the centre, which puts the meter exactly in the middle.
    const QRectF b(c.x() + (i - 3.5) * bar * 1.35 + bar * 0.175, c.y() - h / 2, bar, h);
    p.setBrush(i == 3 ? t("secondary") : t("accent"));
    p.drawRoundedRect(b, bar / 2, bar / 2);
  }
  p.restore();
}

}  // namespace

QRect headingRect(const PanelSpec& panel) {
  return QRect(panel.rect.left() + 12, panel.rect.top() + 6, panel.rect.width() - 24, 16);
}

// Gives an opaque colour, so the engraving can be drawn without alpha blending and still match the
// translucent white that faceText uses on light themes.
QColor headingShadow(const SkinDescription& spec) {
  if (spec.theme.dark()) return spec.theme("labelShadow");
  // White at 200 of 255 over the panel.
  const QColor under = spec.theme("panel");
  // Adding 127 rounds to nearest. A panel channel of 100 gives (51000 + 5500 + 127) / 255 = 222.
  const auto blend = [](int over, int below) { return (over * 200 + below * 55 + 127) / 255; };
  return QColor(blend(255, under.red()), blend(255, under.green()), blend(255, under.blue()));
}

void headingArt(QPainter& p, const SkinDescription& spec, const PanelSpec& panel, const QString& text) {
  const Theme& t = spec.theme;
  // The last field turns off faceText's own engraving, because the shadow is drawn here first in
  // the opaque colour from headingShadow.
  const FaceText label{headingRect(panel),
                       text,
                       "label",
                       kHeadingPixels,
                       true,
                       kHeadingSpacing,
                       Qt::AlignLeft | Qt::AlignVCenter,
                       false};
  p.save();
  p.setFont(faceFont(spec.labelFace, label.pixelSize, true, label.spacing));
  p.setPen(headingShadow(spec));
  p.drawText(QRectF(label.rect).translated(0, spec.theme.dark() ? -1 : 1), label.align, label.text);
  p.restore();
  faceText(p, spec, label);
  const QFontMetricsF metrics(faceFont(spec.labelFace, kHeadingPixels, true, kHeadingSpacing));
  const qreal start = label.rect.left() + metrics.horizontalAdvance(label.text) + 8;
  // The integer centre plus 1.5 falls on the middle of a pixel row: a box with top 10 and height
  // 16 has its centre at 17, so the line runs at 18.5.
  const qreal y = label.rect.center().y() + 1.5;
  // A two-tone rule fills the rest of the row after the text. A heading that leaves no room gets
  // none.
  if (start < label.rect.right()) {
    p.setPen(QPen(t("panelEdge"), 1));
    p.drawLine(QPointF(start, y), QPointF(label.rect.right() + 0.5, y));
    p.setPen(QPen(t("panelLight"), 1));
    p.drawLine(QPointF(start, y + 1), QPointF(label.rect.right() + 0.5, y + 1));
  }
}

QFont faceFont(const QString& face, int pixelSize, bool bold, double spacing) {
  QFont font(face);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  if (spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return font;
}

// page indexes spec.pages without a check, so it must be a valid page number.
QImage facePicture(const SkinDescription& spec, int page) {
  const Theme& t = spec.theme;
  const PageSpec& layout = spec.pages[page];
  QImage canvas = newCanvas(spec.window);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(0, 0, spec.window.width(), spec.window.height());
  const QPainterPath body = roundedRect(r, spec.radius);
  p.setPen(Qt::NoPen);
  p.setBrush(verticalGradient(r, t("faceTop"), t("faceBottom")));
  p.drawPath(body);

  p.save();
  // The title strip is a plain rectangle. Without the clip it would paint the rounded top corners,
  // which must stay transparent to become the key.
  p.setClipPath(body);
  titleStrip(p, QRectF(0, 0, r.width(), spec.titleHeight), t, spec.brushed);
  p.setPen(QPen(t("titleLine"), 1));
  p.drawLine(QPointF(0, spec.titleHeight - 0.5), QPointF(r.width(), spec.titleHeight - 0.5));
  p.setPen(QPen(withAlpha(t("rim"), 160), 1));
  p.drawLine(QPointF(0, spec.titleHeight + 0.5), QPointF(r.width(), spec.titleHeight + 0.5));
  p.restore();

  if (layout.titleName) {
    const FontSpec& font = spec.captionFont();
    p.setFont(faceFont(font.face, font.pixelSize, false));
    p.setPen(font.colour);
    p.drawText(QRectF(spec.titleNameRect), Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, spec.product);
  }
  for (const PanelSpec& pn : layout.panels) panel(p, spec, pn);
  for (const QRect& w : layout.wells) well(p, t, w);
  if (layout.emblem) emblem(p, t, *layout.emblem);
  for (const FaceText& text : layout.texts) faceText(p, spec, text);

  p.setPen(QPen(t("rim"), 1));
  p.setBrush(Qt::NoBrush);
  // The rim comes last so nothing covers it. Its radius shrinks by the same amount as its
  // rectangle, which keeps the corner curves concentric with the body.
  p.drawPath(roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), spec.radius - 0.5));
  p.setPen(QPen(withAlpha(Qt::white, t.dark() ? 10 : 120), 1));
  p.drawPath(roundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), spec.radius - 1.5));
  // The painter must be finished before the canvas is read.
  p.end();
  return flattenBinary(canvas, t("rim"));
}

}  // namespace vxt::skins
