/*
 * Maps the format bits of captions to Qt's flags, and draws or measures text with them. Both paths
 * use the same mapping, so a measured text wraps and treats '&' as the drawn one does.
 */
#include "skin/controls/DrawTextFormat.h"

#include <QFontMetrics>
#include <QPainter>

namespace vxt::skin {

int QtTextFlags(unsigned format) {
  int flags = 0;
  // Centring wins when both the centre and right bits are set; with neither, the text goes left.
  if (format & DT_CENTER) {
    flags |= Qt::AlignHCenter;
  } else if (format & DT_RIGHT) {
    flags |= Qt::AlignRight;
  } else {
    flags |= Qt::AlignLeft;
  }
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
    flags |= Qt::AlignVCenter;
  } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
    flags |= Qt::AlignBottom;
  } else {
    flags |= Qt::AlignTop;
  }
  if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;  // '&' marks a mnemonic
  return flags;
}

void PxDrawText(QPainter& painter, const QRect& rect, const std::string& text, unsigned format) {
  painter.drawText(rect, QtTextFlags(format), QString::fromStdString(text));
}

QRect PxCalcTextRect(const QFont& font, const QRect& rect, const std::string& text, unsigned format) {
  const QFontMetrics metrics(font);
  // Without word wrap the width is 32767, so that only the text's own line breaks count. Only the
  // size of the result is used, so the place that alignment gives it doesn't matter.
  const int width = (format & DT_WORDBREAK) ? rect.width() : 0x7FFF;
  const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 0x7FFF), QtTextFlags(format) & ~Qt::AlignVertical_Mask,
                                            QString::fromStdString(text));
  return QRect(rect.topLeft(), bounds.size());
}

}  // namespace vxt::skin
