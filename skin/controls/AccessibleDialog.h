#pragma once
#include <map>
#include <vector>

#include <QAccessibleWidget>

namespace vxt::skin {

class CPXDialog;

// A skinned dialog as assistive technology sees it: a window named by its title whose
// named pages are groups, each holding the controls that exist on that page only, those in
// a heading's area in a group named by the heading; the controls of every page (the tabs,
// the close button) are the window's own children.
class AccessibleDialog : public QAccessibleWidget {
 public:
  explicit AccessibleDialog(CPXDialog* dialog);
  ~AccessibleDialog() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

  // The page whose group holds `control`, or -1 when it is the window's own.
  int PageOf(const QWidget* control) const;
  // The heading whose group on its page holds `control`, or -1.
  int HeadingOf(const QWidget* control) const;
  std::vector<QWidget*> Members(int page) const;
  // A page's group (heading -1) or the group of one of its headings.
  QAccessibleInterface* Group(int page, int heading) const;
  CPXDialog* dialog() const;

 private:
  std::vector<QWidget*> OwnChildren() const;
  std::vector<int> NamedPages() const;

  mutable std::map<std::pair<int, int>, QAccessible::Id> groups_;
};

// The parent a skinned control reports: its page's group when it has one, else its parent widget.
QAccessibleInterface* AccessibleParentOf(const QWidget* control);

}  // namespace vxt::skin
