// vxt-applet-icon OUTPUT.png [SIZE]: renders the console's settings icon, a microphone
// on a rounded tile, at build time from its SVG (velmora-voxtrel.svg, compiled in), which
// is also installed as the theme's scalable icon.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

QImage renderIcon(QSvgRenderer& svg, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  svg.render(&p, QRectF(0, 0, size, size));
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
  QSvgRenderer svg(QStringLiteral(":/velmora-voxtrel.svg"));
  if (!svg.isValid()) {
    std::fprintf(stderr, "vxt-applet-icon: the icon's SVG does not render\n");
    return 1;
  }
  if (!renderIcon(svg, size).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "vxt-applet-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
