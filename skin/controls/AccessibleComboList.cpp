/*
 * Shows a drop-down list and its rows as an accessible tree, although the rows are not widgets.
 * Row objects are made on demand, registered with Qt and remembered by id in row order, so a row
 * keeps the same interface between calls. They store just an index and read text and state from
 * the live list, which may have changed since they were made.
 */
#include "skin/controls/AccessibleComboList.h"

#include "skin/controls/ComboBox.h"
#include "skin/controls/ComboList.h"

namespace vxt::skin {

namespace {

// One row of the list; it lives as long as the list's interface.
class AccessibleComboItem : public QAccessibleInterface {
 public:
  AccessibleComboItem(AccessibleComboList* list, int index) : list_(list), index_(index) {}

  bool isValid() const override { return list_->isValid(); }
  // A row has no QObject behind it, so Qt cannot find or create its interface from an object; the
  // list has to register it and keep the id.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_->window(); }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return list_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name) return {};
    const auto& items = list_->list()->Items();
    // A row object can outlive its row when the list gets shorter; it then has an empty name.
    if (index_ >= int(items.size())) return {};
    return QString::fromStdString(items[std::size_t(index_)]).trimmed();
  }

  QRect rect() const override { return list_->rect(); }

  QAccessible::State state() const override {
    QAccessible::State state;
    const CPXComboList* list = list_->list();
    state.selectable = true;
    state.selected = list->Selected() == index_;
    state.invisible = !list->isVisible();
    // Highlight counts from the first row in view, while Selected and index_ count from the start
    // of the list. With First 3 and Highlight 2, item 5 has the focus. A negative highlight means
    // no row.
    state.focused = list->isVisible() && list->Highlight() >= 0 && list->First() + list->Highlight() == index_;
    return state;
  }

 private:
  AccessibleComboList* list_;
  int index_;
};

}  // namespace

AccessibleComboList::AccessibleComboList(CPXComboList* list) : QAccessibleWidget(list, QAccessible::List) {}

// The rows hold a plain pointer to this object, so they must not outlive it. Deleting by id also
// takes them out of Qt's registry.
AccessibleComboList::~AccessibleComboList() {
  for (QAccessible::Id id : items_) QAccessible::deleteAccessibleInterface(id);
}

CPXComboList* AccessibleComboList::list() const { return static_cast<CPXComboList*>(widget()); }

// Names the parent widget explicitly, so that a client walking up from the popup window arrives at
// the combo box.
QAccessibleInterface* AccessibleComboList::parent() const {
  return QAccessible::queryAccessibleInterface(list()->parentWidget());
}

int AccessibleComboList::childCount() const { return list()->ItemCount(); }

QAccessibleInterface* AccessibleComboList::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  // Fills every gap up to the index, so that a position in items_ is also the row number: asking
  // for row 4 first creates rows 0 to 4. Rows are appended and never reordered, which indexOfChild
  // relies on.
  while (int(items_.size()) <= index) {
    auto* item = new AccessibleComboItem(const_cast<AccessibleComboList*>(this), int(items_.size()));
    items_.push_back(QAccessible::registerAccessibleInterface(item));
  }
  return QAccessible::accessibleInterface(items_[std::size_t(index)]);
}

// Searches by identity among the rows made so far, without creating any. A row that was never
// handed out cannot be asked about, and a foreign interface gives -1.
int AccessibleComboList::indexOfChild(const QAccessibleInterface* child) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (QAccessible::accessibleInterface(items_[i]) == child) return int(i);
  }
  return -1;
}

QAccessibleInterface* AccessibleComboList::focusChild() const {
  const int row = list()->Highlight();
  // Turns the highlight in view into an item index, as the row's focused state does, so the two
  // name the same row. A closed list has no focused child.
  return list()->isVisible() && row >= 0 ? child(list()->First() + row) : nullptr;
}

}  // namespace vxt::skin
