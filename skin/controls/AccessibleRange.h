#pragma once
#include <QAccessibleWidget>

namespace vxt::skin {

class CPXScrollBar;
class CPXSlider;

// A skinned slider or scroll bar with the value interface: a screen reader reads the
// value and its range, and a value it sets reaches the program as the user's own move.
class AccessibleRange : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  AccessibleRange(QWidget* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text type) const override;
  QVariant minimumStepSize() const override { return 1; }
};

class AccessibleSlider : public AccessibleRange {
 public:
  explicit AccessibleSlider(CPXSlider* slider);

  QAccessibleInterface* parent() const override;
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;

 private:
  CPXSlider* slider() const;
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
