#include "skin/controls/NoticeLine.h"

#include <QPainter>

#include "skin/controls/Dialog.h"
#include "skin/controls/SkinFont.h"

namespace vxt::skin {

namespace {

// The strip below the pages' panels, which every default skin leaves plain.
constexpr int kHeight = 16;
constexpr int kBottomMargin = 2;

}  // namespace

NoticeLine::NoticeLine(CPXDialog& dialog, std::string font)
    : QWidget(&dialog), dialog_(dialog), font_(std::move(font)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void NoticeLine::Show(const std::string& text) {
  // Hidden first, so that the showing that follows is news to a screen reader.
  hide();
  text_ = text;
  setGeometry(0, dialog_.height() - kHeight - kBottomMargin, dialog_.width(), kHeight);
  show();
  raise();
}

void NoticeLine::paintEvent(QPaintEvent*) {
  SkinFontCopy font;
  if (LoadSkinFont(dialog_.GetSkinManager(), font_, font) != PX_OK) return;
  QPainter painter(this);
  painter.setFont(font.font);
  painter.setPen(QColor(font.color & 0xFF, (font.color >> 8) & 0xFF, (font.color >> 16) & 0xFF));
  painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(text_));
}

}  // namespace vxt::skin
