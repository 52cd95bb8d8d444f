/*
 * Presents a skinned button to Qt's accessibility layer, one class serving several kinds of
 * button. The role is worked out from the button's class, a role hint or its number of values, and
 * the state and actions offered then follow from that role. Values are read from the button on
 * request and not kept here, so there is nothing to update when it changes. Actions go back
 * through the button's own click, and a combo box also exposes its drop-down list as a child.
 */
#include "skin/controls/AccessibleButton.h"

#include "skin/controls/AccessibleDialog.h"
#include "skin/controls/ButtonBase.h"
#include "skin/controls/CheckBox.h"
#include "skin/controls/ComboBox.h"
#include "skin/controls/ComboList.h"
#include "skin/controls/RadioButton.h"
#include "skin/controls/SkinAccessibility.h"

namespace vxt::skin {

namespace {

// The class decides first, so the hint is asked only for a button that is none of these three. Its
// fallback depends on the values: a button with 2 is a check box, one with 1 or 3 a plain button.
QAccessible::Role RoleOf(CPXButtonBase* button) {
  if (dynamic_cast<CPXComboBox*>(button)) return QAccessible::ComboBox;
  if (dynamic_cast<CPXRadioButton*>(button)) return QAccessible::RadioButton;
  if (dynamic_cast<CPXCheckBox*>(button)) return QAccessible::CheckBox;
  // Qt's bridge has no toggle button: a push button of two values (a mute) is a check box,
  // whose state a screen reader speaks; the panel names the one-of-many ones radio buttons.
  return AccessibleRoleHint(*button, button->ValueCount() == 2 ? QAccessible::CheckBox : QAccessible::Button);
}

}  // namespace

AccessibleButton::AccessibleButton(CPXButtonBase* button) : QAccessibleWidget(button, RoleOf(button)) {}

// Must agree with the tree the dialog shows from above: a control on a named page reports that
// page's group, or a heading's group, instead of the dialog.
QAccessibleInterface* AccessibleButton::parent() const { return AccessibleParentOf(widget()); }

CPXButtonBase* AccessibleButton::button() const { return static_cast<CPXButtonBase*>(widget()); }

// Goes by the role, not the number of values: a two-valued button hinted as a page tab does not
// toggle.
bool AccessibleButton::Toggles() const {
  const QAccessible::Role kind = role();
  return kind == QAccessible::CheckBox || kind == QAccessible::RadioButton;
}

// Worked out afresh on each call instead of using the role given to the base class, so a changed
// hint or value count shows at the next query.
QAccessible::Role AccessibleButton::role() const { return RoleOf(button()); }

QAccessible::State AccessibleButton::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.pressed = button()->State() == CPXButtonBase::kPressed;
  if (role() == QAccessible::PageTab) {
    // A tab shows its page as selected with its first face.
    state.selectable = true;
    state.selected = button()->GetValue() == 0;
  } else if (Toggles()) {
    // The reverse of the tab's rule: here a value other than 0 means checked, while a tab is
    // selected at 0.
    state.checkable = true;
    state.checked = button()->GetValue() != 0;
  }
  if (role() == QAccessible::ComboBox) state.hasPopup = true;
  return state;
}

QString AccessibleButton::text(QAccessible::Text type) const {
  if (type == QAccessible::Name) {
    // A name set by the program wins and is returned as it stands; only captions are trimmed.
    if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
    if (const auto* box = dynamic_cast<const CPXCheckBox*>(button())) {
      return QString::fromStdString(box->Caption()).trimmed();
    }
    return QString::fromStdString(button()->Text()).trimmed();
  }
  if (type == QAccessible::Description) return TooltipDescription(widget(), text(QAccessible::Name));
  if (type == QAccessible::Value) {
    if (const auto* combo = dynamic_cast<const CPXComboBox*>(button())) {
      return QString::fromStdString(combo->GetSelectedText());
    }
  }
  // Also reached by a Value query on anything but a combo box.
  return QAccessibleWidget::text(type);
}

QStringList AccessibleButton::actionNames() const {
  QStringList names;
  if (role() == QAccessible::ComboBox) {
    names << showMenuAction();
  } else if (Toggles()) {
    names << toggleAction();
  } else {
    names << pressAction();
  }
  return names << QAccessibleWidget::actionNames();
}

void AccessibleButton::doAction(const QString& actionName) {
  // A disabled button ignores the inherited actions as well, not just the clicks.
  if (!widget()->isEnabled()) return;
  // Any of the three names clicks, whatever the role, so a client that sends "press" to a check
  // box still toggles it.
  if (actionName == pressAction() || actionName == toggleAction() || actionName == showMenuAction()) {
    button()->Click();
    return;
  }
  QAccessibleWidget::doAction(actionName);
}

QAccessibleInterface* AccessibleButton::child(int index) const {
  const auto* combo = dynamic_cast<const CPXComboBox*>(button());
  // Until the combo box has a list, child, childCount and indexOfChild all fall back to the base
  // class. The three must test the same condition, or the count and the indices would disagree.
  if (!combo || index != 0 || !combo->List()) return QAccessibleWidget::child(index);
  return QAccessible::queryAccessibleInterface(combo->List());
}

int AccessibleButton::childCount() const {
  const auto* combo = dynamic_cast<const CPXComboBox*>(button());
  return combo && combo->List() ? 1 : QAccessibleWidget::childCount();
}

int AccessibleButton::indexOfChild(const QAccessibleInterface* child) const {
  const auto* combo = dynamic_cast<const CPXComboBox*>(button());
  if (!combo || !combo->List()) return QAccessibleWidget::indexOfChild(child);
  // Compares the underlying widget, not the interface pointer.
  return child && child->object() == combo->List() ? 0 : -1;
}

}  // namespace vxt::skin
