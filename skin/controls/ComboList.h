#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QFont>
#include <QIcon>
#include <QPoint>

#include "skin/controls/Button.h"
#include "skin/controls/CaptureListener.h"
#include "skin/controls/Dialog.h"
#include "skin/controls/ScrollBar.h"
#include "skin/core/SkinTypes.h"

namespace vxt::skin {

class CPXComboBox;

// The drop-down list of the skinned combo box: a borderless tool window (a skinned dialog)
// that draws its items itself, with a scroll bar and two auto-repeating arrow buttons in a
// column at its right when the items do not all fit. The pointer highlights a row and a
// click chooses it; Up, Down and Return work while it is open. Items are only ever added,
// each padded with spaces to 100 characters so that the highlight fills the row.
class CPXComboList : public CPXDialog, public CaptureListener {
 public:
  static constexpr std::size_t kItemWidth = 100;
  static constexpr int kIconSize = 16;
  static constexpr int kIconIndent = 14;

  CPXComboList(int templateId, std::int32_t listId, CPXComboBox* owner);
  ~CPXComboList() override;

  // Creates the window, the arrows and the scroll bar, loads the icon, lays out.
  void SetUp(std::int32_t scrollBarId, std::int32_t upId, std::int32_t downId, const std::string& iconPath);
  // PX_E_NOT_FOUND without an image; the geometry then stays.
  PxResult Layout();
  void AddItem(const std::string& text, bool marked);
  // Selects `index` and scrolls it into view (the last page when it is near the end).
  void Select(int index);
  // The selected item without its padding; empty without a valid selection.
  std::string SelectedText() const;
  // Shows the list at (x, y) and gives it the mouse and the keyboard.
  void Open(const QPoint& topLeft);

  // Another window took the capture: the list closes, unless the pointer only went over
  // its scroll column.
  void OnCaptureLost(const QWidget* taker) override;

  // What the COMBOBOX settings and fonts set.
  void SetColors(COLORREF text, COLORREF back, COLORREF highlightText, COLORREF highlightBack);
  void SetMarkedFont(const QFont& font, COLORREF color);
  void SetFont(const QFont& font);
  void SetLineSpacing(int spacing) { lineSpacing_ = spacing; }
  void SetBorders(const std::array<int, 4>& borders) { borders_ = borders; }
  void RequestRelayout() { relayout_ = true; }

  int Selected() const { return selected_; }
  int Highlight() const { return highlight_; }
  int First() const { return first_; }
  int Last() const { return last_; }
  int LineHeight() const { return lineHeight_; }
  int LineSpacing() const { return lineSpacing_; }
  int VisibleRows() const { return visibleRows_; }
  int RowsShown() const { return rowsShown_; }
  int ItemCount() const { return itemCount_; }
  bool ScrollShown() const { return scrollShown_; }
  int ScrollWidth() const { return scrollWidth_; }
  const std::array<int, 4>& Borders() const { return borders_; }
  const PxRect& ListRect() const { return listRect_; }
  const std::vector<std::string>& Items() const { return items_; }
  COLORREF HighlightBackColor() const { return highlightBackColor_; }
  COLORREF HighlightTextColor() const { return highlightTextColor_; }
  CPXScrollBar* ScrollBar() { return &scrollBar_; }
  CPXButton* UpButton() { return &upButton_; }
  CPXButton* DownButton() { return &downButton_; }

 protected:
  bool OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int ListWidth() const { return listRect_.right - listRect_.left; }
  int ListHeight() const { return listRect_.bottom - listRect_.top; }
  int RowHeight() const { return lineHeight_ + lineSpacing_; }
  void UpdateScrollColumn();
  void DrawRows(QPainter& painter);
  void OnMove(const QPoint& point);
  void OnRelease(const QPoint& point);
  void SetHighlight(int row);
  void LineUp();
  void LineDown();
  void Choose();
  void Close();
  void OnScrolled(unsigned position);

  COLORREF textColor_ = 0;
  COLORREF backColor_ = 0xFFFFFF;
  COLORREF highlightTextColor_ = 0xFFFFFF;
  COLORREF highlightBackColor_ = 0;
  std::vector<std::string> items_;
  std::vector<std::uint8_t> itemMarked_;
  COLORREF markedTextColor_ = 0;
  int selected_ = -1;
  int lineHeight_ = 20;
  int scrollWidth_ = 0;
  int arrowWidth_ = 0;
  bool relayout_ = false;
  int highlight_ = -1;
  bool pressed_ = false;
  int lineSpacing_ = 8;
  int arrowHeight_ = 0;
  int first_ = 0;
  int last_ = -1;
  int rowsShown_ = 0;
  QFont font_;
  bool overScroll_ = false;
  CPXComboBox* owner_;
  PxRect listRect_;
  std::array<int, 4> borders_{0, 0, 0, 0};  // left, top, right, bottom
  QPoint lastMouse_{0, 0};
  int visibleRows_ = 0;
  int itemCount_ = 0;
  bool scrollShown_ = false;
  QFont markedFont_;
  bool hasMarkedFont_ = false;
  QIcon icon_;
  CPXScrollBar scrollBar_;
  CPXButton downButton_;
  CPXButton upButton_;
};

}  // namespace vxt::skin
