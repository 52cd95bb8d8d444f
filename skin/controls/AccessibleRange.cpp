/*
 * Lets assistive clients read and move sliders and scroll bars through Qt's value interface.
 * Queries are answered from the live control and nothing is cached here. A slider's numbers pass
 * through Shown on the way out and Own on the way in, so both must use the same linear mapping; a
 * scroll bar's position is passed on unscaled.
 */
#include "skin/controls/AccessibleRange.h"

#include <algorithm>
#include <cmath>

#include "skin/controls/AccessibleDialog.h"
#include "skin/controls/ScrollBar.h"
#include "skin/controls/SkinAccessibility.h"
#include "skin/controls/Slider.h"

namespace vxt::skin {

void* AccessibleRange::interface_cast(QAccessible::InterfaceType type) {
  // The cast selects the value-interface base, which lies at another address than the widget base;
  // a plain this returned as void* would point to the wrong one.
  if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString AccessibleRange::text(QAccessible::Text type) const {
  if (type == QAccessible::Value) return currentValue().toString();
  if (type == QAccessible::Description) return TooltipDescription(widget(), text(QAccessible::Name));
  return QAccessibleWidget::text(type);
}

AccessibleSlider::AccessibleSlider(CPXSlider* slider) : AccessibleRange(slider, QAccessible::Slider) {}

QAccessibleInterface* AccessibleSlider::parent() const { return AccessibleParentOf(widget()); }

CPXSlider* AccessibleSlider::slider() const { return static_cast<CPXSlider*>(widget()); }

// Maps linearly from the slider's range to the reader's. With a slider range of 0 to 200 read as
// -12 to 12, 150 gives -12 + 150 * 24 / 200 = 6. Without a reader range, or with an empty slider
// range, the number stays as it is.
double AccessibleSlider::Shown(int value) const {
  double low = 0, high = 0;
  const double span = double(slider()->RangeMax()) - slider()->RangeMin();
  if (!AccessibleValueRange(*slider(), &low, &high) || span == 0) return value;
  return low + (double(value) - slider()->RangeMin()) * (high - low) / span;
}

// The inverse of Shown, rounded to the nearest whole position: in the same example 6 gives 18 *
// 200 / 24 = 150. Equal reader ends would divide by zero, so the number is then only rounded.
int AccessibleSlider::Own(double shown) const {
  double low = 0, high = 0;
  if (!AccessibleValueRange(*slider(), &low, &high) || high == low) return int(std::lround(shown));
  const double span = double(slider()->RangeMax()) - slider()->RangeMin();
  return int(std::lround(slider()->RangeMin() + (shown - low) * span / (high - low)));
}

QVariant AccessibleSlider::currentValue() const { return Shown(slider()->GetValue()); }

void AccessibleSlider::setCurrentValue(const QVariant& value) {
  bool number = false;
  const double shown = value.toDouble(&number);
  // Clamping cannot bound a NaN, so non-finite numbers are dropped before they reach the
  // conversion to int.
  if (number && std::isfinite(shown) && slider()->isEnabled()) {
    const double clamped = std::clamp(shown, minimumValue().toDouble(), maximumValue().toDouble());
    slider()->MoveTo(Own(clamped));
  }
}

QVariant AccessibleSlider::maximumValue() const {
  // The reader's range may run backwards, so the larger end can belong to RangeMin.
  return std::max(Shown(slider()->RangeMin()), Shown(slider()->RangeMax()));
}

QVariant AccessibleSlider::minimumValue() const {
  return std::min(Shown(slider()->RangeMin()), Shown(slider()->RangeMax()));
}

// Whole numbers: a reader shows as many decimals as the step needs.
QVariant AccessibleSlider::minimumStepSize() const {
  // Subtracting Shown(0) cancels the offset and leaves the scaled step.
  return std::max(1.0, std::round(std::abs(Shown(slider()->LineStep()) - Shown(0))));
}

QStringList AccessibleSlider::actionNames() const {
  return QStringList{increaseAction(), decreaseAction()} << AccessibleRange::actionNames();
}

void AccessibleSlider::doAction(const QString& actionName) {
  if (!slider()->isEnabled()) return;
  if (actionName == increaseAction()) {
    slider()->MoveBy(slider()->LineStep());
  } else if (actionName == decreaseAction()) {
    // Widened to 64 bits before the sign change, so the negation cannot overflow or wrap at 32
    // bits.
    slider()->MoveBy(-std::int64_t(slider()->LineStep()));
  } else {
    AccessibleRange::doAction(actionName);
  }
}

AccessibleScrollBar::AccessibleScrollBar(CPXScrollBar* scrollBar)
    : AccessibleRange(scrollBar, QAccessible::ScrollBar) {}

CPXScrollBar* AccessibleScrollBar::scrollBar() const { return static_cast<CPXScrollBar*>(widget()); }

QVariant AccessibleScrollBar::currentValue() const { return scrollBar()->GetPosition(); }

void AccessibleScrollBar::setCurrentValue(const QVariant& value) {
  // A negative number becomes 0 here; converted to unsigned directly it would turn into a huge
  // position.
  scrollBar()->ScrollTo(unsigned(std::max(value.toInt(), 0)));
}

QVariant AccessibleScrollBar::maximumValue() const { return scrollBar()->Scrollable(); }

}  // namespace vxt::skin
