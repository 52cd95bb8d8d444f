#pragma once
#include <QAccessibleWidget>

namespace vxt::skin {

class CPXStatic;

// A skinned caption: static text named by what it shows.
class AccessibleStatic : public QAccessibleWidget {
 public:
  explicit AccessibleStatic(CPXStatic* text);

  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text type) const override;
};

}  // namespace vxt::skin
