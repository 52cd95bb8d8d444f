#pragma once
#include <QAccessibleWidget>

namespace vxt::skin {

class CPXButtonBase;

// A skinned button as assistive technology sees it: a push button (a toggle when it has
// two values), a check box, a radio button, a page tab or a combo box. Its name is the
// accessible name the program gave it, else its caption; its press and toggle actions
// click it as the pointer does.
class AccessibleButton : public QAccessibleWidget {
 public:
  explicit AccessibleButton(CPXButtonBase* button);

  QAccessibleInterface* parent() const override;

  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  // A combo box's one child is its list.
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  CPXButtonBase* button() const;
  bool Toggles() const;
};

}  // namespace vxt::skin
