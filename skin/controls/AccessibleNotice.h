#pragma once
#include <QAccessibleWidget>

namespace vxt::skin {

class NoticeLine;

// A notice line as a notification named by its text: a reader speaks it when it appears.
class AccessibleNotice : public QAccessibleWidget {
 public:
  explicit AccessibleNotice(NoticeLine* notice);

  QString text(QAccessible::Text type) const override;
};

}  // namespace vxt::skin
