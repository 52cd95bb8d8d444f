#pragma once
#include <QAccessibleWidget>

namespace vxt::skin {

class CPXScrollBar;
class CPXSlider;

// A skinned slider or scroll bar with the value interface: a screen reader reads the
// value and its range, and a value it sets reaches the program as the user's own move.
// Its description is its tooltip.
class AccessibleRange : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  AccessibleRange(QWidget* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text type) const override;
  QVariant minimumStepSize() const override { return 1; }
};

// A slider reads in the range SetAccessibleValueRange gave it, if any; its Increase and
// Decrease actions move it by the arrow keys' step.
class AccessibleSlider : public AccessibleRange {
 public:
  explicit AccessibleSlider(CPXSlider* slider);

  QAccessibleInterface* parent() const override;
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

 private:
  CPXSlider* slider() const;
  // The slider's own number as the reader's, and back.
  double Shown(int value) const;
  int Own(double shown) const;
};

class AccessibleScrollBar : public AccessibleRange {
 public:
  explicit AccessibleScrollBar(CPXScrollBar* scrollBar);

  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override { return 0; }

 private:
  CPXScrollBar* scrollBar() const;
};

}  // namespace vxt::skin
