#pragma once
#include <QAccessibleWidget>
#include <vector>

namespace vxt::skin {

class CPXComboList;

// The drop-down list of a combo box: a list whose items are its rows (the item of the
// selection is selected, the highlighted row focused while it is open). Its parent is the
// combo box, although it is a window of its own.
class AccessibleComboList : public QAccessibleWidget {
 public:
  explicit AccessibleComboList(CPXComboList* list);
  ~AccessibleComboList() override;

  QAccessibleInterface* parent() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override;

  CPXComboList* list() const;

 private:
  mutable std::vector<QAccessible::Id> items_;
};

}  // namespace vxt::skin
