/*
 * Paints the top left part of a bitmap, unscaled, with one line of white text over it, in a window
 * of fixed initial size.
 */
#include "bench/support/PagePicture.h"

#include <QPainter>

namespace vxt::bench {

PagePicture::PagePicture(const QString& dialogBitmap) : picture_(dialogBitmap), font_("DejaVu Sans") {
  font_.setPointSizeF(9.0);
  resize(560, 360);
}

void PagePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_, 0, 0, width(), height());
  painter.setFont(font_);
  painter.setPen(Qt::white);
  painter.drawText(20, 30, "Echo");
}

}  // namespace vxt::bench
