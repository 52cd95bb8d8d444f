/*
 * Answers accessibility queries for a notice line: the name is read from its current text at each
 * request, other texts come from QAccessibleWidget.
 */
#include "skin/controls/AccessibleNotice.h"

#include "skin/controls/NoticeLine.h"

namespace vxt::skin {

AccessibleNotice::AccessibleNotice(NoticeLine* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

QString AccessibleNotice::text(QAccessible::Text type) const {
  if (type == QAccessible::Name) return QString::fromStdString(static_cast<NoticeLine*>(widget())->Text());
  return QAccessibleWidget::text(type);
}

}  // namespace vxt::skin
