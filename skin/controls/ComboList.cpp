/*
 * Shows a combo box's items in its own window, tracks the pointer or the keys as a highlighted
 * row, and hands the choice to the owning box. SetUp comes first, since it creates the window and
 * controls that Layout measures. The visible part is first_ to last_, both item indexes with last_
 * included, while highlight_ counts rows from first_, so the highlighted item is first_ +
 * highlight_. Select, LineUp, LineDown and OnScrolled move these together and DrawRows reads them.
 * The mouse capture decides the window's life: Open takes it, and losing it to another widget
 * closes the list unless the pointer is over the scroll column.
 */
#include "skin/controls/ComboList.h"

#include <algorithm>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include "skin/controls/ComboBox.h"
#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/MouseCapture.h"
#include "skin/image/Image.h"

namespace vxt::skin {

namespace {

constexpr int kOffScreen = -2000;
constexpr std::uint16_t kArrowRepeatDelay = 500;
constexpr std::uint16_t kArrowRepeatInterval = 100;
constexpr unsigned kRowFormat = DT_SINGLELINE | DT_VCENTER;
constexpr unsigned kMeasureFormat = DT_CALCRECT | DT_SINGLELINE | DT_VCENTER;

// A COLORREF keeps red in its low byte, so 0x0000FF becomes QColor(255, 0, 0).
QColor ColorOf(COLORREF color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Characters, not bytes, of a UTF-8 text.
std::size_t CharacterCount(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é", two bytes long,
  // counts as one.
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (std::uint8_t(c) & 0xC0) != 0x80; }));
}

}  // namespace

CPXComboList::CPXComboList(int templateId, std::int32_t listId, CPXComboBox* owner)
    : CPXDialog(templateId, listId, owner), owner_(owner) {
  // The highlight follows the pointer with no button held, which needs move events without a
  // press.
  setMouseTracking(true);
}

CPXComboList::~CPXComboList() = default;

bool CPXComboList::OnInitDialog() {
  CPXDialog::OnInitDialog();
  // Replaces the flags the base class has just set; the Tool type is also what
  // CPXDialog::showEvent tests to keep the window off the taskbar.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
  // CreateModeless shows the window right after this, so it first appears outside the usual screen
  // area; Open moves it into place.
  move(kOffScreen, kOffScreen);
  return true;
}

void CPXComboList::SetUp(std::int32_t scrollBarId, std::int32_t upId, std::int32_t downId,
                         const std::string& iconPath) {
  CreateModeless();
  // The arrows move the highlight on every click and every repeat while held.
  downButton_.Create(downId, this);
  // The arrows must not take the focus, or Up, Down and Return would no longer reach the list's
  // keyPressEvent.
  downButton_.setFocusPolicy(Qt::NoFocus);
  downButton_.SetAutoRepeat(kArrowRepeatDelay, kArrowRepeatInterval);
  downButton_.onClick = [this] { LineDown(); };
  downButton_.onRepeat = [this](std::uint32_t) { LineDown(); };
  upButton_.Create(upId, this);
  upButton_.setFocusPolicy(Qt::NoFocus);
  upButton_.SetAutoRepeat(kArrowRepeatDelay, kArrowRepeatInterval);
  upButton_.onClick = [this] { LineUp(); };
  upButton_.onRepeat = [this](std::uint32_t) { LineUp(); };
  scrollBar_.Create(scrollBarId, this);
  scrollBar_.onScroll = [this](unsigned position) { OnScrolled(position); };
  icon_ = iconPath.empty() ? QIcon() : QIcon(QString::fromStdString(iconPath));
  // Needs the arrows and the scroll bar created above, because their sizes decide the column.
  Layout();
  ApplyRegion();
}

void CPXComboList::SetColors(COLORREF text, COLORREF back, COLORREF highlightText, COLORREF highlightBack) {
  textColor_ = text;
  backColor_ = back;
  highlightTextColor_ = highlightText;
  highlightBackColor_ = highlightBack;
}

void CPXComboList::SetMarkedFont(const QFont& font, COLORREF color) {
  // Until this is called, marked items are drawn in font_ but still in markedTextColor_.
  markedFont_ = font;
  hasMarkedFont_ = true;
  markedTextColor_ = color;
}

// The row height is measured only in Layout, so a new font needs another layout before the rows
// fit it.
void CPXComboList::SetFont(const QFont& font) { font_ = font; }

PxResult CPXComboList::Layout() {
  PxRect list;
  // Leaves before anything is stored, so a list without an image keeps its former geometry.
  if (!GetImage() || GetImage()->GetRegionSize(0, list) != PX_OK) return PX_E_NOT_FOUND;
  listRect_ = list;
  const int width = ListWidth();
  const int height = ListHeight();
  const auto [left, top, right, bottom] = borders_;
  SetBufferRect(0, 0, width, height);

  PxRect down;
  downButton_.GetSize(down);
  downButton_.setGeometry(width - right - down.right, height - bottom - down.bottom, down.right, down.bottom);
  PxRect up;
  upButton_.GetSize(up);
  upButton_.setGeometry(width - right - up.right, top, up.right, up.bottom);
  arrowWidth_ = up.right;
  arrowHeight_ = up.bottom;

  scrollWidth_ = std::min(scrollBar_.GetThickness(), arrowWidth_);
  scrollBar_.setGeometry(width - right - scrollWidth_, arrowHeight_ + top, std::max(scrollWidth_, 0),
                         std::max(height - 2 * (arrowHeight_ + top), 0));

  // One sample text gives the height for every row, whatever the items contain.
  lineHeight_ = PxCalcTextRect(font_, QRect(), "Testing", kMeasureFormat).height();
  // The row index of the last row that fits, not a count. With height 200, line height 16 and
  // spacing 8 a row is 24 high: (200 - 16) / 24 = 7, less 1 gives 6, so rows 0 to 6 are shown.
  visibleRows_ = (height - lineHeight_) / std::max(RowHeight(), 1) - 1;
  scrollBar_.SetPosition(0);
  scrollBar_.SetPage(unsigned(visibleRows_ - 1));
  UpdateScrollColumn();
  // Resets first_, last_ and highlight_ for the new row count, and replaces the last_ that
  // UpdateScrollColumn has just set.
  Select(selected_);
  return PX_OK;
}

void CPXComboList::UpdateScrollColumn() {
  // With height 200, line height 16 and rows of 24, seven items need 184 and fit; the eighth needs
  // 208 and brings up the column.
  if (lineHeight_ + RowHeight() * itemCount_ < ListHeight()) {
    scrollBar_.hide();
    upButton_.hide();
    downButton_.hide();
    rowsShown_ = last_ = itemCount_;
  } else {
    // The column becomes as wide as the arrows, even when the scroll bar's own thickness is
    // smaller.
    scrollWidth_ = arrowWidth_;
    scrollShown_ = true;
    rowsShown_ = last_ = visibleRows_;
    scrollBar_.show();
    upButton_.show();
    downButton_.show();
  }
}

void CPXComboList::AddItem(const std::string& text, bool marked) {
  itemMarked_.push_back(marked ? 1 : 0);
  std::string padded = text;
  const std::size_t characters = CharacterCount(text);
  // Padding counts characters, so accented text gets as many spaces as plain text; longer items
  // stay uncut.
  if (characters < kItemWidth) padded.append(kItemWidth - characters, ' ');
  items_.push_back(std::move(padded));
  last_ += 1;
  itemCount_ = int(items_.size());
  // Goes with the page of visibleRows_ - 1 set in Layout: for 20 items and visibleRows_ 6, 18 - 5
  // = 13, the same first_ that Select uses for the last page.
  if (itemCount_ > 2) scrollBar_.SetCount(unsigned(itemCount_ - 2));
  UpdateScrollColumn();
}

void CPXComboList::Select(int index) {
  selected_ = index;
  // With 20 items and visibleRows_ 6, index 5 becomes the top row (first_ 5, highlight_ 0), while
  // index 17 shows the last page (first_ 13, last_ 19, highlight_ 4). Index -1 ends with first_ 0
  // and highlight_ -1, so no row is highlighted.
  if (itemCount_ <= visibleRows_) {
    first_ = 0;
  } else if (itemCount_ - index <= visibleRows_) {
    first_ = itemCount_ - visibleRows_ - 1;
  } else {
    first_ = index;
  }
  first_ = std::max(first_, 0);  // without a selection the list starts at its top
  last_ = first_ + visibleRows_;
  highlight_ = index - first_;
  scrollBar_.SetPosition(unsigned(first_));
}

std::string CPXComboList::SelectedText() const {
  if (selected_ < 0 || selected_ >= itemCount_) return {};
  const std::string& item = items_[std::size_t(selected_)];
  // Removes the padding from AddItem, and with it any trailing spaces the item itself had; an item
  // of spaces only gives an empty text, as npos + 1 is 0.
  return item.substr(0, item.find_last_not_of(' ') + 1);
}

void CPXComboList::Open(const QPoint& topLeft) {
  move(topLeft);
  // The window has to be visible before it takes the capture, because Qt lets only visible windows
  // grab the pointer.
  show();
  raise();
  activateWindow();
  PxSetCapture(this);
  setFocus(Qt::PopupFocusReason);
}

// The keyboard goes back to the box it was opened from.
void CPXComboList::Close() {
  // Read before hide(), which ends the activation. The box is activated again only if the list was
  // active, so closing because the user went to another window does not pull the focus back.
  const bool hadKeyboard = isActiveWindow();
  hide();
  if (PxGetCapture() == this) PxReleaseCapture();
  if (hadKeyboard && owner_->isVisible()) {
    owner_->activateWindow();
    owner_->setFocus(Qt::PopupFocusReason);
  }
}

void CPXComboList::paintEvent(QPaintEvent*) {
  // RequestRelayout only sets a flag; the new geometry is worked out here, before anything is
  // drawn with it.
  if (std::exchange(relayout_, false)) {
    Layout();
    ApplyRegion();
  }
  QPainter painter(this);
  SetDrawOffset(0, 0);
  BeginBuffer(&painter);
  // The face goes into the buffer first, then the rows and the scroll column on top of it.
  CPXDialog::Paint(&painter, 0, 0);
  if (QPainter* memory = MemoryDC()) {
    DrawRows(*memory);
    if (!scrollBar_.isHidden()) {
      const int x = ListWidth() - borders_[2] - scrollWidth_;
      scrollBar_.Paint(memory, x, borders_[1] + arrowHeight_);
      downButton_.Paint(memory, x, ListHeight() - borders_[3] - arrowHeight_);
      upButton_.Paint(memory, x, borders_[1]);
    }
  }
  EndBuffer(&painter);
}

void CPXComboList::DrawRows(QPainter& painter) {
  const auto [left, top, right, bottom] = borders_;
  const int indent = icon_.isNull() ? 0 : kIconIndent;
  const int rowRight = ListWidth() - right - (scrollShown_ ? scrollWidth_ : 0);
  int i = first_;
  int j = 0;
  while (i >= 0 && i < itemCount_) {
    const bool marked = itemMarked_[std::size_t(i)] != 0;
    const QRect row(left + indent, top + j * RowHeight(), rowRight - left - indent, RowHeight());
    painter.save();
    if (j == highlight_) {
      // Opaque mode fills the background behind the text only; the padding spaces carry the
      // highlight colour across the row.
      painter.setBackgroundMode(Qt::OpaqueMode);
      painter.setBackground(ColorOf(highlightBackColor_));
      painter.setPen(ColorOf(highlightTextColor_));
    } else {
      painter.setBackgroundMode(Qt::TransparentMode);
      painter.setBackground(ColorOf(backColor_));
      painter.setPen(ColorOf(marked ? markedTextColor_ : textColor_));
    }
    painter.setFont(marked && hasMarkedFont_ ? markedFont_ : font_);
    // The padded text is usually wider than the row and would otherwise run into the scroll
    // column.
    painter.setClipRect(row);
    PxDrawText(painter, row, items_[std::size_t(i)], kRowFormat);
    painter.restore();
    // Drawn after restore(), since the icon lies in the indent to the left of the row's clip.
    if (marked && !icon_.isNull()) {
      icon_.paint(&painter, QRect(left, row.top() + 2, kIconSize, kIconSize));
    }
    ++i;
    // last_ is included: with first_ 13 and last_ 19, seven rows are drawn.
    if (i > last_ || i >= itemCount_ || j >= last_) break;
    ++j;
    if (j >= itemCount_) break;
  }
}

void CPXComboList::SetHighlight(int row) {
  if (highlight_ == row) return;
  highlight_ = row;
  update();
}

void CPXComboList::OnMove(const QPoint& point) {
  // A repeated event at the same point must not undo a highlight moved by the keys.
  if (point == lastMouse_) return;
  lastMouse_ = point;
  const auto [left, top, right, bottom] = borders_;
  const int x = point.x();
  const int y = point.y();
  const bool inColumn = ListWidth() - scrollWidth_ - right < x && x < ListWidth() - right;
  if (inColumn && top < y && y < ListHeight() - bottom && !scrollBar_.isHidden()) {
    // Giving up the capture lets the scroll bar and arrows receive the mouse; overScroll_ tells
    // OnCaptureLost not to close the list for it.
    overScroll_ = true;
    PxReleaseCapture();
    return;
  }
  PxSetCapture(this);
  overScroll_ = false;
  for (int i = 0; i < itemCount_; ++i) {
    if (top + i * RowHeight() <= y && y <= top + (i + 1) * RowHeight() && highlight_ != i) {
      SetHighlight(i);
      break;
    }
  }
  if (y < top) SetHighlight(0);
  // May lie past the last item in a short list; OnRelease checks the index before it chooses.
  if (y > top + visibleRows_ * RowHeight()) SetHighlight(visibleRows_);
}

void CPXComboList::OnRelease(const QPoint& point) {
  // pressed_ is set only by a press on the list itself, so releasing the press that opened it from
  // the box chooses nothing.
  if (!pressed_ || overScroll_) return;
  QPointer<CPXComboList> alive(this);
  // The list is hidden and its capture released before the owner's code runs. That code may
  // destroy the list, hence the guard before members are touched again.
  Close();
  const bool inside = point.x() >= 0 && point.y() >= 0 && point.x() < ListWidth() && point.y() < ListHeight();
  if (inside && highlight_ >= 0 && first_ + highlight_ < itemCount_) {
    selected_ = first_ + highlight_;
    owner_->OnListChoice();
    if (!alive) return;
  }
  if (inside) highlight_ = -1;
  pressed_ = false;
}

void CPXComboList::OnCaptureLost(const QWidget* taker) {
  if (overScroll_) {
    overScroll_ = false;
  } else if (taker && taker != this) {
    Close();
  }
}

void CPXComboList::LineUp() {
  // Above the top row the window of items moves instead: first_ 13, last_ 19 and highlight_ 0
  // become 12, 18 and 0. At the first item nothing changes.
  highlight_ -= 1;
  if (highlight_ < 0) {
    highlight_ = 0;
    first_ -= 1;
    last_ -= 1;
    if (first_ < 0) {
      first_ = 0;
      last_ = rowsShown_;
      return;
    }
    scrollBar_.SetPosition(unsigned(first_));
  }
  update();
}

void CPXComboList::LineDown() {
  highlight_ += 1;
  // With the scroll column rowsShown_ is the last row's index; without it, it is the number of
  // items, so the last row is one less.
  const int limit = scrollShown_ ? rowsShown_ : rowsShown_ - 1;
  if (highlight_ > limit) {
    highlight_ = limit;
    first_ += 1;
    last_ += 1;
    const int end = scrollShown_ ? itemCount_ - 1 : itemCount_;
    // For 20 items and rowsShown_ 6, end is 19; a step beyond it puts first_ back to 13 and last_
    // to 19.
    if (last_ > end) {
      first_ = end - rowsShown_;
      last_ = end;
      return;
    }
    scrollBar_.SetPosition(unsigned(first_));
  }
  update();
}

void CPXComboList::Choose() {
  QPointer<CPXComboList> alive(this);
  Close();
  if (highlight_ >= 0) {
    selected_ = first_ + highlight_;
    owner_->OnListChoice();
    if (!alive) return;
  }
  highlight_ = -1;
  pressed_ = false;
}

void CPXComboList::OnScrolled(unsigned position) {
  const int first = int(position);
  // Keeps the same item highlighted: when first_ goes from 5 to 8, highlight_ 2 becomes -1 and the
  // item, 7, is out of view.
  highlight_ += first_ - first;
  first_ = first;
  last_ = std::min(first + visibleRows_, itemCount_);
  update();
}

void CPXComboList::mouseMoveEvent(QMouseEvent* event) { OnMove(event->position().toPoint()); }

void CPXComboList::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CPXDialog::mousePressEvent(event);
  if (overScroll_) {
    PxReleaseCapture();
  } else {
    pressed_ = true;
  }
}

void CPXComboList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnRelease(event->position().toPoint());
}

// A double click is two presses to the list, never a mode switch.
void CPXComboList::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// The wheel scrolls wherever the pointer is over the list; the scroll bar answers through
// onScroll.
void CPXComboList::wheelEvent(QWheelEvent* event) { QCoreApplication::sendEvent(&scrollBar_, event); }

void CPXComboList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      LineUp();
      return;
    case Qt::Key_Down:
      LineDown();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Choose();
      return;
    case Qt::Key_Escape:
      // Closes without touching selected_, so the box keeps its item.
      Close();
      return;
    default:
      CPXDialog::keyPressEvent(event);
  }
}

}  // namespace vxt::skin
