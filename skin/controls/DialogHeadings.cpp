/*
 * Keeps the heading settings of a skin script and draws those of one page as text, with an
 * optional shadow above or below it and an optional two-line rule. Load fills the list that the
 * other methods index, and it has to run again when the manager gets another script, because the
 * list holds pointers and not copies. The texts are fetched through the callback at each call, so
 * a changed text shows at the next paint. Without a manager or script the list is empty and
 * nothing is drawn.
 */
#include "skin/controls/DialogHeadings.h"

#include <QFontMetricsF>
#include <QPainter>

#include "skin/controls/SkinFont.h"
#include "skin/manager/HeadingFamily.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

namespace {

// The lowest byte is red: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
QColor ColorOf(COLORREF color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Skin rectangles are inclusive.
QRect BoxOf(const std::array<int, 4>& box) { return QRect(QPoint(box[0], box[1]), QPoint(box[2], box[3])); }

}  // namespace

void DialogHeadings::Load(const CPXSkinManager* manager) {
  manager_ = manager;
  const CPXSkinScript* script = manager ? manager->GetScript() : nullptr;
  headings_ = script ? AllFamilySettings<CPXHeadingSettings>(*script) : std::vector<const CPXHeadingSettings*>{};
}

// The index must lie between 0 and Count() - 1; it is not checked here, nor in Text or Area.
int DialogHeadings::Page(int heading) const { return headings_[std::size_t(heading)]->page; }

std::string DialogHeadings::Text(int heading) const {
  return text_ ? text_(headings_[std::size_t(heading)]->message) : std::string();
}

QRect DialogHeadings::Area(int heading) const { return BoxOf(headings_[std::size_t(heading)]->area); }

int DialogHeadings::Holding(int page, const QRect& control) const {
  for (int i = 0; i < Count(); ++i) {
    // Where areas of one page overlap, the heading that comes first in the script wins.
    if (Page(i) == page && Area(i).contains(control.center())) return i;
  }
  return -1;
}

void DialogHeadings::Paint(QPainter& painter, int page) const {
  for (const CPXHeadingSettings* heading : headings_) {
    if (heading->page == page) PaintOne(painter, *heading);
  }
}

// The text, engraved by its shadow, then a rule from its end to the box's right edge.
void DialogHeadings::PaintOne(QPainter& painter, const CPXHeadingSettings& heading) const {
  SkinFontCopy font;
  if (!text_ || LoadSkinFont(manager_, heading.font, font) != PX_OK) return;
  const QString text = QString::fromStdString(text_(heading.message));
  const QRect box = BoxOf(heading.rect);
  // Set before the text is measured below, so that the rule's start allows for the spacing too.
  if (heading.spacing != 0) font.font.setLetterSpacing(QFont::AbsoluteSpacing, heading.spacing);
  font.font.setHintingPreference(QFont::PreferFullHinting);
  painter.save();
  painter.setFont(font.font);
  const int align = Qt::AlignLeft | Qt::AlignVCenter;
  if (heading.engraved) {
    painter.setPen(ColorOf(heading.shadow));
    painter.drawText(QRectF(box).translated(0, heading.shadowOffset), align, text);
  }
  painter.setPen(ColorOf(font.color));
  painter.drawText(QRectF(box), align, text);
  // The rule starts 8 pixels after the text: with the box's left edge at 10 and a text 60 wide, at
  // 78. A text that reaches the right edge gets no rule.
  const qreal start = box.left() + QFontMetricsF(font.font).horizontalAdvance(text) + 8;
  // The half pixel puts a one-pixel line on the middle of a pixel row: a centre of 10 gives 11.5,
  // and the second line follows at 12.5.
  const qreal y = box.center().y() + 1.5;
  if (heading.ruled && start < box.right()) {
    painter.setPen(QPen(ColorOf(heading.rule[0]), 1));
    painter.drawLine(QPointF(start, y), QPointF(box.right() + 0.5, y));
    painter.setPen(QPen(ColorOf(heading.rule[1]), 1));
    painter.drawLine(QPointF(start, y + 1), QPointF(box.right() + 0.5, y + 1));
  }
  painter.restore();
}

}  // namespace vxt::skin
