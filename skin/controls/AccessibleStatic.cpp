/*
 * Gives a skinned caption its accessible name and parent. The name is the shown text without
 * surrounding whitespace, and the parent comes from AccessibleParentOf instead of
 * QAccessibleWidget's default.
 */
#include "skin/controls/AccessibleStatic.h"

#include "skin/controls/AccessibleDialog.h"
#include "skin/controls/Static.h"

namespace vxt::skin {

AccessibleStatic::AccessibleStatic(CPXStatic* text) : QAccessibleWidget(text, QAccessible::StaticText) {}

QAccessibleInterface* AccessibleStatic::parent() const { return AccessibleParentOf(widget()); }

QString AccessibleStatic::text(QAccessible::Text type) const {
  if (type == QAccessible::Name) return QString::fromStdString(static_cast<CPXStatic*>(widget())->Text()).trimmed();
  return QAccessibleWidget::text(type);
}

}  // namespace vxt::skin
