#include "skin/controls/AccessibleDialog.h"

#include <algorithm>

#include "skin/controls/Dialog.h"
#include "skin/manager/SkinObject.h"

namespace vxt::skin {

namespace {

std::vector<QWidget*> ChildWidgets(const QWidget* parent) {
  std::vector<QWidget*> children;
  for (QObject* object : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && !widget->isWindow()) children.push_back(widget);
  }
  return children;
}

// One page of a dialog; it lives as long as the dialog's interface.
class AccessiblePage : public QAccessibleInterface {
 public:
  AccessiblePage(AccessibleDialog* dialog, int page) : dialog_(dialog), page_(page) {}

  bool isValid() const override { return dialog_->isValid(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return dialog_->window(); }
  QAccessibleInterface* parent() const override { return dialog_; }
  QAccessible::Role role() const override { return QAccessible::Grouping; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return dialog_->rect(); }

  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name) return {};
    return QString::fromStdString(dialog_->dialog()->PageName(page_)).trimmed();
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = dialog_->dialog()->Page() != page_ || !dialog_->dialog()->isVisible();
    return state;
  }

  int childCount() const override { return int(dialog_->Members(page_).size()); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> members = dialog_->Members(page_);
    if (index < 0 || index >= int(members.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(members[std::size_t(index)]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QWidget*> members = dialog_->Members(page_);
    const QWidget* control = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
    const auto found = std::find(members.begin(), members.end(), control);
    return found == members.end() ? -1 : int(found - members.begin());
  }

  QAccessibleInterface* focusChild() const override {
    QWidget* focus = dialog_->dialog()->focusWidget();
    return focus && dialog_->PageOf(focus) == page_ ? QAccessible::queryAccessibleInterface(focus) : nullptr;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* control = child(i);
      if (control && control->rect().contains(x, y)) return control;
    }
    return nullptr;
  }

 private:
  AccessibleDialog* dialog_;
  int page_;
};

}  // namespace

AccessibleDialog::AccessibleDialog(CPXDialog* dialog) : QAccessibleWidget(dialog, QAccessible::Window) {}

AccessibleDialog::~AccessibleDialog() {
  for (const auto& [page, id] : groups_) QAccessible::deleteAccessibleInterface(id);
}

CPXDialog* AccessibleDialog::dialog() const { return static_cast<CPXDialog*>(widget()); }

// A child on exactly one page of a dialog with named pages belongs to that page.
int AccessibleDialog::PageOf(const QWidget* control) const {
  for (const CPXSkinObject& object : dialog()->ChildObjects()) {
    if (dynamic_cast<const QWidget*>(object.window) != control) continue;
    if (object.pageMap.size() != 1) return -1;
    const int page = object.pageMap.begin()->first;
    return dialog()->PageName(page).empty() ? -1 : page;
  }
  return -1;
}

std::vector<QWidget*> AccessibleDialog::Members(int page) const {
  std::vector<QWidget*> members;
  for (QWidget* control : ChildWidgets(dialog())) {
    if (PageOf(control) == page) members.push_back(control);
  }
  return members;
}

std::vector<QWidget*> AccessibleDialog::OwnChildren() const { return Members(-1); }

std::vector<int> AccessibleDialog::NamedPages() const {
  std::vector<int> pages;
  for (const CPXSkinObject& object : dialog()->ChildObjects()) {
    for (const auto& [page, mask] : object.pageMap) {
      if (!dialog()->PageName(page).empty() && std::find(pages.begin(), pages.end(), page) == pages.end()) {
        pages.push_back(page);
      }
    }
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

QAccessibleInterface* AccessibleDialog::Group(int page) const {
  auto found = groups_.find(page);
  if (found == groups_.end()) {
    auto* group = new AccessiblePage(const_cast<AccessibleDialog*>(this), page);
    found = groups_.emplace(page, QAccessible::registerAccessibleInterface(group)).first;
  }
  return QAccessible::accessibleInterface(found->second);
}

int AccessibleDialog::childCount() const { return int(OwnChildren().size() + NamedPages().size()); }

QAccessibleInterface* AccessibleDialog::child(int index) const {
  const std::vector<QWidget*> own = OwnChildren();
  if (index < 0) return nullptr;
  if (index < int(own.size())) return QAccessible::queryAccessibleInterface(own[std::size_t(index)]);
  const std::vector<int> pages = NamedPages();
  const std::size_t page = std::size_t(index) - own.size();
  return page < pages.size() ? Group(pages[page]) : nullptr;
}

int AccessibleDialog::indexOfChild(const QAccessibleInterface* child) const {
  for (int i = 0; i < childCount(); ++i) {
    if (this->child(i) == child) return i;
  }
  return -1;
}

QAccessibleInterface* AccessibleParentOf(const QWidget* control) {
  QWidget* parent = control->parentWidget();
  if (!parent) return nullptr;
  QAccessibleInterface* parentInterface = QAccessible::queryAccessibleInterface(parent);
  if (auto* dialog = dynamic_cast<AccessibleDialog*>(parentInterface)) {
    const int page = dialog->PageOf(control);
    if (page >= 0) return dialog->Group(page);
  }
  return parentInterface;
}

}  // namespace vxt::skin
