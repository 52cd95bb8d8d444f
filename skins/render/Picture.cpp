/*
 * Converts antialiased drawings with alpha into opaque RGB pictures in which one key colour stands
 * for transparency. The three flatten functions share the same blending and differ only in which
 * pixels become the key: fully transparent ones, none, or those less than half covered.
 * disabledLook works on an already flattened picture and keeps its key pixels. joinStrip and
 * keepsItsSize rely on the same key to separate pictures and to find empty edges.
 */
#include "Picture.h"

#include <QPainter>

#include <algorithm>

namespace vxt::skins {
namespace {

// A drawn pixel must never equal the key, or it would punch a hole.
QRgb avoidKey(QRgb c) { return (c | 0xFF000000) == kKeyColour ? qRgb(254, 0, 255) : (c | 0xFF000000); }

// The channels already contain their alpha, so only the lower colour is weighted. White at alpha
// 128 over 100 gives 128 + (100 * 127 + 127) / 255 = 178.
QRgb over(QRgb premultiplied, QColor under) {
  const int a = qAlpha(premultiplied);
  auto mix = [a](int top, int bottom) { return std::clamp(top + (bottom * (255 - a) + 127) / 255, 0, 255); };
  return qRgb(mix(qRed(premultiplied), under.red()), mix(qGreen(premultiplied), under.green()),
              mix(qBlue(premultiplied), under.blue()));
}

// The integer weights add up to 1000, so grey keeps its value and the result stays within 0 to
// 255.
int luminance(int r, int g, int b) { return (r * 299 + g * 587 + b * 114) / 1000; }

}  // namespace

QImage newCanvas(QSize size) {
  QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  return canvas;
}

QImage flatten(const QImage& canvas, QColor under) {
  const QImage src = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) line[x] = qAlpha(in[x]) == 0 ? kKeyColour : avoidKey(over(in[x], under));
  }
  return out;
}

QImage flattenOpaque(const QImage& canvas, QColor under) {
  const QImage src = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) line[x] = avoidKey(over(in[x], under));
  }
  return out;
}

QImage flattenBinary(const QImage& canvas, QColor under) {
  const QImage src = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Edge pixels that stay are still blended with under, so passing the border colour keeps the
    // outline free of a foreign fringe.
    for (int x = 0; x < src.width(); ++x) line[x] = qAlpha(in[x]) < 128 ? kKeyColour : avoidKey(over(in[x], under));
  }
  return out;
}

// Replaces each pixel by the face colour, shifted by two fifths of the difference in luminance. On
// a face of luminance 200, a pixel of 50 gives -150 * 2 / 5 = -60, so each channel of under drops
// by 60.
QImage disabledLook(const QImage& flat, QColor under) {
  QImage out = flat.convertToFormat(QImage::Format_RGB32);
  const int base = luminance(under.red(), under.green(), under.blue());
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Key pixels mark transparency and must pass through unchanged, or the shape would gain a
      // solid background.
      if ((line[x] | 0xFF000000) == kKeyColour) continue;
      const int delta = (luminance(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) - base) * 2 / 5;
      line[x] = avoidKey(qRgb(std::clamp(under.red() + delta, 0, 255), std::clamp(under.green() + delta, 0, 255),
                              std::clamp(under.blue() + delta, 0, 255)));
    }
  }
  return out;
}

QImage joinStrip(const QList<QImage>& pictures) {
  int width = 0, height = 0;
  for (const QImage& p : pictures) {
    width += p.width();
    height = std::max(height, p.height());
  }
  // One separator between neighbours. The lower bound keeps an empty list from giving a width of
  // -1.
  width += std::max<int>(0, int(pictures.size()) - 1);
  QImage strip(width, height, QImage::Format_RGB32);
  strip.fill(kKeyColour);
  QPainter painter(&strip);
  int x = 0;
  for (const QImage& p : pictures) {
    painter.drawImage(x, 0, p);
    x += p.width() + 1;
  }
  return strip;
}

// Stops at the first empty column or row and describes it in why, which is written only on failure
// and must then point to a string.
bool keepsItsSize(const QImage& flat, QString* why) {
  // Forcing the alpha bits makes the comparison depend on the colour alone.
  auto drawn = [&flat](int x, int y) { return (flat.pixel(x, y) | 0xFF000000) != kKeyColour; };
  for (int x = 0; x < flat.width(); ++x) {
    bool any = false;
    for (int y = 0; y < flat.height() && !any; ++y) any = drawn(x, y);
    if (!any) {
      *why = QString("column %1 is empty").arg(x);
      return false;
    }
  }
  for (int row : {0, flat.height() - 1}) {
    bool any = false;
    for (int x = 0; x < flat.width() && !any; ++x) any = drawn(x, row);
    if (!any) {
      *why = QString("row %1 is empty").arg(row);
      return false;
    }
  }
  return true;
}

}  // namespace vxt::skins
