#pragma once
#include "skin/controls/AccessibleButton.h"

namespace vxt::skin {

class CPXComboBox;

// A skinned combo box with the text interface over the choice it shows: a screen reader
// reads that text as the box's value. The text is all selected while the box has the
// keyboard, as a drop-down list shows its choice, so that a reader speaks a new choice the
// moment it replaces the old one.
class AccessibleComboBox : public AccessibleButton, public QAccessibleTextInterface {
 public:
  explicit AccessibleComboBox(CPXComboBox* combo);

  void* interface_cast(QAccessible::InterfaceType type) override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override { return int(Shown().size()); }
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  using AccessibleButton::text;

 private:
  QString Shown() const;
};

}  // namespace vxt::skin
