#include "skin/controls/AccessibleRange.h"

#include <algorithm>

#include "skin/controls/AccessibleDialog.h"
#include "skin/controls/ScrollBar.h"
#include "skin/controls/Slider.h"

namespace vxt::skin {

void* AccessibleRange::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString AccessibleRange::text(QAccessible::Text type) const {
  if (type == QAccessible::Value) return currentValue().toString();
  return QAccessibleWidget::text(type);
}

AccessibleSlider::AccessibleSlider(CPXSlider* slider) : AccessibleRange(slider, QAccessible::Slider) {}

QAccessibleInterface* AccessibleSlider::parent() const { return AccessibleParentOf(widget()); }

CPXSlider* AccessibleSlider::slider() const { return static_cast<CPXSlider*>(widget()); }

QVariant AccessibleSlider::currentValue() const { return slider()->GetValue(); }

void AccessibleSlider::setCurrentValue(const QVariant& value) {
  if (slider()->isEnabled()) slider()->MoveTo(value.toInt());
}

QVariant AccessibleSlider::maximumValue() const { return std::max(slider()->RangeMin(), slider()->RangeMax()); }

QVariant AccessibleSlider::minimumValue() const { return std::min(slider()->RangeMin(), slider()->RangeMax()); }

AccessibleScrollBar::AccessibleScrollBar(CPXScrollBar* scrollBar)
    : AccessibleRange(scrollBar, QAccessible::ScrollBar) {}

CPXScrollBar* AccessibleScrollBar::scrollBar() const { return static_cast<CPXScrollBar*>(widget()); }

QVariant AccessibleScrollBar::currentValue() const { return scrollBar()->GetPosition(); }

void AccessibleScrollBar::setCurrentValue(const QVariant& value) {
  scrollBar()->ScrollTo(unsigned(std::max(value.toInt(), 0)));
}

QVariant AccessibleScrollBar::maximumValue() const { return scrollBar()->Scrollable(); }

}  // namespace vxt::skin
