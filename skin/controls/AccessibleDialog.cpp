/*
 * Arranges a dialog's flat set of child widgets as a tree of dialog, page groups, headed groups
 * and controls. The place of a control is computed from the dialog's skin objects and the heading
 * areas on each query, and just the group objects are cached, by page and heading. Walking down by
 * child and walking up by AccessibleParentOf use the same page and heading lookups, which keeps
 * both directions consistent. Throughout, page -1 means the dialog itself and heading -1 the page
 * itself.
 */
#include "skin/controls/AccessibleDialog.h"

#include <algorithm>

#include "skin/controls/Dialog.h"
#include "skin/manager/SkinObject.h"

namespace vxt::skin {

namespace {

// Skips children that are not widgets, such as layouts, and child widgets that are windows of
// their own, which do not lie inside the dialog.
std::vector<QWidget*> ChildWidgets(const QWidget* parent) {
  std::vector<QWidget*> children;
  for (QObject* object : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && !widget->isWindow()) children.push_back(widget);
  }
  return children;
}

// One page of a dialog, or one headed group of a page; it lives as long as the dialog's
// interface. A page holds its controls outside every heading's area and its headed groups.
class AccessibleGroup : public QAccessibleInterface {
 public:
  AccessibleGroup(AccessibleDialog* dialog, int page, int heading) : dialog_(dialog), page_(page), heading_(heading) {}

  bool isValid() const override { return dialog_->isValid(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return dialog_->window(); }
  // A headed group hangs under its page's group, and a page's group under the dialog, matching the
  // order in which child hands them out.
  QAccessibleInterface* parent() const override { return heading_ < 0 ? dialog_ : dialog_->Group(page_, -1); }
  QAccessible::Role role() const override { return QAccessible::Grouping; }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (heading_ < 0) return dialog_->rect();
    // Heading areas are in the dialog's coordinates, while accessibility rectangles are in screen
    // coordinates. A page has no area of its own and takes the dialog's.
    const QRect area = dialog_->dialog()->Headings().Area(heading_);
    return QRect(dialog_->dialog()->mapToGlobal(area.topLeft()), area.size());
  }

  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name) return {};
    const CPXDialog* dialog = dialog_->dialog();
    return QString::fromStdString(heading_ < 0 ? dialog->PageName(page_) : dialog->Headings().Text(heading_)).trimmed();
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    // Groups of pages not shown stay in the tree and are marked invisible, so child indices do not
    // shift when the page changes.
    state.invisible = dialog_->dialog()->Page() != page_ || !dialog_->dialog()->isVisible();
    return state;
  }

  int childCount() const override { return int(Controls().size() + Headed().size()); }

  // Indices run over the controls first, then the headed groups. With 4 controls and headings 1
  // and 3 on the page, index 5 becomes 5 - 4 = 1 and gives the group of heading 3.
  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> controls = Controls();
    if (index < 0) return nullptr;
    if (index < int(controls.size())) return QAccessible::queryAccessibleInterface(controls[std::size_t(index)]);
    const std::vector<int> headed = Headed();
    const std::size_t group = std::size_t(index) - controls.size();
    return group < headed.size() ? dialog_->Group(page_, headed[group]) : nullptr;
  }

  // Can compare pointers because Qt keeps one interface per widget and Group returns the cached
  // object for a page and heading.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i) {
      if (this->child(i) == child) return i;
    }
    return -1;
  }

  QAccessibleInterface* focusChild() const override {
    QWidget* focus = dialog_->dialog()->focusWidget();
    const bool mine = focus && dialog_->PageOf(focus) == page_ && dialog_->HeadingOf(focus) == heading_;
    return mine ? QAccessible::queryAccessibleInterface(focus) : nullptr;
  }

  // Looks one level down only: a point inside a heading's area can yield the headed group, which
  // is then asked in turn. Controls directly on the page are tried before the groups.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* control = child(i);
      if (control && control->rect().contains(x, y)) return control;
    }
    return nullptr;
  }

 private:
  std::vector<QWidget*> Controls() const {
    std::vector<QWidget*> controls;
    for (QWidget* control : dialog_->Members(page_)) {
      // A control inside a heading's area fails this test for the page's group and passes it for
      // that heading's, so it appears once in the tree.
      if (dialog_->HeadingOf(control) == heading_) controls.push_back(control);
    }
    return controls;
  }
  // The headed groups of a page.
  std::vector<int> Headed() const {
    std::vector<int> headed;
    const DialogHeadings& headings = dialog_->dialog()->Headings();
    // The test of heading_ sits in the loop condition, so a headed group finds none and groups
    // nest no deeper than page and heading.
    for (int heading = 0; heading_ < 0 && heading < headings.Count(); ++heading) {
      if (headings.Page(heading) == page_) headed.push_back(heading);
    }
    return headed;
  }

  AccessibleDialog* dialog_;
  int page_;
  int heading_;
};

}  // namespace

AccessibleDialog::AccessibleDialog(CPXDialog* dialog) : QAccessibleWidget(dialog, QAccessible::Window) {}

// The groups point back to this object without owning it, so they are removed along with it.
AccessibleDialog::~AccessibleDialog() {
  for (const auto& [page, id] : groups_) QAccessible::deleteAccessibleInterface(id);
}

CPXDialog* AccessibleDialog::dialog() const { return static_cast<CPXDialog*>(widget()); }

// A child on exactly one page of a dialog with named pages belongs to that page.
int AccessibleDialog::PageOf(const QWidget* control) const {
  // The answer is -1 when the control is not among the skin objects, is mapped to no page or to
  // several, or sits on a page without a name. Such a control then belongs to the dialog itself.
  for (const CPXSkinObject& object : dialog()->ChildObjects()) {
    if (dynamic_cast<const QWidget*>(object.window) != control) continue;
    if (object.pageMap.size() != 1) return -1;
    const int page = object.pageMap.begin()->first;
    return dialog()->PageName(page).empty() ? -1 : page;
  }
  return -1;
}

// Page -1 works as well: it collects the children for which PageOf finds no page, which is how
// OwnChildren gets its result.
std::vector<QWidget*> AccessibleDialog::Members(int page) const {
  std::vector<QWidget*> members;
  for (QWidget* control : ChildWidgets(dialog())) {
    if (PageOf(control) == page) members.push_back(control);
  }
  return members;
}

std::vector<QWidget*> AccessibleDialog::OwnChildren() const { return Members(-1); }

// A page counts as soon as any object is mapped to it, even one shared with other pages, so a
// named page may have a group without controls. Sorting makes the order depend on the page numbers
// and not on the order of the objects.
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

// Headings are consulted only for a control with a page of its own. The geometry is relative to
// the control's parent, the dialog, and so in the same coordinates as the heading areas.
int AccessibleDialog::HeadingOf(const QWidget* control) const {
  const int page = PageOf(control);
  return page < 0 ? -1 : dialog()->Headings().Holding(page, control->geometry());
}

// Creates the group on first request and keeps its id, so later calls return the same object, as
// the pointer comparisons in indexOfChild require. The page and heading are not checked here;
// callers pass values taken from the dialog.
QAccessibleInterface* AccessibleDialog::Group(int page, int heading) const {
  auto found = groups_.find({page, heading});
  if (found == groups_.end()) {
    auto* group = new AccessibleGroup(const_cast<AccessibleDialog*>(this), page, heading);
    found = groups_.emplace(std::pair(page, heading), QAccessible::registerAccessibleInterface(group)).first;
  }
  return QAccessible::accessibleInterface(found->second);
}

int AccessibleDialog::childCount() const { return int(OwnChildren().size() + NamedPages().size()); }

// The dialog's own controls come first, then the named pages in ascending order. With 3 own
// controls and pages 0 and 2, index 4 becomes 4 - 3 = 1 and gives the group of page 2.
QAccessibleInterface* AccessibleDialog::child(int index) const {
  const std::vector<QWidget*> own = OwnChildren();
  if (index < 0) return nullptr;
  if (index < int(own.size())) return QAccessible::queryAccessibleInterface(own[std::size_t(index)]);
  const std::vector<int> pages = NamedPages();
  const std::size_t page = std::size_t(index) - own.size();
  return page < pages.size() ? Group(pages[page], -1) : nullptr;
}

// Finds direct children only: a control inside a page's group, or a headed group, gives -1 here.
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
    // Heading -1 selects the page's own group, so one call covers controls inside and outside the
    // headings. Without a page the dialog itself is the parent, as for any other parent widget.
    const int page = dialog->PageOf(control);
    if (page >= 0) return dialog->Group(page, dialog->HeadingOf(control));
  }
  return parentInterface;
}

}  // namespace vxt::skin
