// vxt-applet-icon OUTPUT.png [SIZE]: draws the console's settings icon, a microphone
// on a rounded tile, at build time.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

QImage drawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 48.0, size / 48.0);  // drawn on a 48-unit grid

  QLinearGradient tile(0, 0, 0, 48);
  tile.setColorAt(0, QColor(0x3a, 0x4f, 0xa8));
  tile.setColorAt(1, QColor(0x1b, 0x22, 0x55));
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);

  p.setBrush(QColor(0xf2, 0xf4, 0xfa));
  p.drawRoundedRect(QRectF(18, 8, 12, 21), 6, 6);  // capsule
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xf2, 0xf4, 0xfa), 2.5, Qt::SolidLine, Qt::RoundCap));
  QPainterPath yoke;
  yoke.moveTo(13, 22);
  yoke.cubicTo(13, 37, 35, 37, 35, 22);
  p.drawPath(yoke);
  p.drawLine(QPointF(24, 33), QPointF(24, 39));
  p.drawLine(QPointF(18, 40), QPointF(30, 40));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: vxt-applet-icon OUTPUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 48;
  if (size < 16 || size > 512) {
    std::fprintf(stderr, "vxt-applet-icon: size must be 16 to 512\n");
    return 2;
  }
  if (!drawIcon(size).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "vxt-applet-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
