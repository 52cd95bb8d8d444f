/*
 * Connects the self-drawn controls to Qt's accessibility layer. A factory picks an interface by
 * the control's real class, and hints for role and value range travel as dynamic properties on the
 * widget itself. The Announce functions send events when a control changes. Roles and ranges can
 * be set before or after the factory is installed, since they are only stored until someone reads
 * them.
 */
#include "skin/controls/SkinAccessibility.h"

#include <QPointF>
#include <QWidget>

#include "skin/controls/AccessibleButton.h"
#include "skin/controls/AccessibleComboBox.h"
#include "skin/controls/AccessibleComboList.h"
#include "skin/controls/AccessibleDialog.h"
#include "skin/controls/AccessibleNotice.h"
#include "skin/controls/AccessibleRange.h"
#include "skin/controls/AccessibleStatic.h"
#include "skin/controls/ButtonBase.h"
#include "skin/controls/ComboBox.h"
#include "skin/controls/ComboList.h"
#include "skin/controls/Dialog.h"
#include "skin/controls/NoticeLine.h"
#include "skin/controls/ScrollBar.h"
#include "skin/controls/SkinPainter.h"
#include "skin/controls/SkinTooltip.h"
#include "skin/controls/Slider.h"
#include "skin/controls/Static.h"

namespace vxt::skin {

namespace {

constexpr const char* kRoleProperty = "vxtAccessibleRole";
constexpr const char* kValueRangeProperty = "vxtAccessibleValueRange";

// The skinned classes have no meta-object of their own, so every class name Qt asks about
// is looked at by the object's real type.
QAccessibleInterface* SkinInterface(const QString&, QObject* object) {
  // The first match wins, so a class derived from another one in this list has to be tested before
  // its base.
  if (auto* combo = dynamic_cast<CPXComboBox*>(object)) return new AccessibleComboBox(combo);
  if (auto* button = dynamic_cast<CPXButtonBase*>(object)) return new AccessibleButton(button);
  if (auto* slider = dynamic_cast<CPXSlider*>(object)) return new AccessibleSlider(slider);
  if (auto* scrollBar = dynamic_cast<CPXScrollBar*>(object)) return new AccessibleScrollBar(scrollBar);
  if (auto* text = dynamic_cast<CPXStatic*>(object)) return new AccessibleStatic(text);
  if (auto* list = dynamic_cast<CPXComboList*>(object)) return new AccessibleComboList(list);
  if (auto* notice = dynamic_cast<NoticeLine*>(object)) return new AccessibleNotice(notice);
  if (auto* dialog = dynamic_cast<CPXDialog*>(object)) return new AccessibleDialog(dialog);
  // Null lets Qt go on to its other factories and its own interfaces for standard widgets.
  return nullptr;
}

}  // namespace

void InstallSkinAccessibility() {
  // The initializer of a function's static runs once, so repeated calls do not register the
  // factory again.
  static const bool installed = [] {
    QAccessible::installFactory(SkinInterface);
    return true;
  }();
  (void)installed;
}

// The role is stored as an int, which QVariant holds without registering a type, and it goes away
// with the widget.
void SetAccessibleRole(QWidget& control, QAccessible::Role role) { control.setProperty(kRoleProperty, int(role)); }

QAccessible::Role AccessibleRoleHint(const QWidget& control, QAccessible::Role fallback) {
  const QVariant role = control.property(kRoleProperty);
  return role.isValid() ? QAccessible::Role(role.toInt()) : fallback;
}

void SetAccessibleValueRange(QWidget& control, double low, double high) {
  // A point carries the pair in one property: x is the low end and y the high end.
  control.setProperty(kValueRangeProperty, QPointF(low, high));
}

bool AccessibleValueRange(const QWidget& control, double* low, double* high) {
  const QVariant range = control.property(kValueRangeProperty);
  // Without a stored range the outputs are left untouched, so the caller must look at the result
  // before using them.
  if (!range.isValid()) return false;
  *low = range.toPointF().x();
  *high = range.toPointF().y();
  return true;
}

// A control that is no skin painter or has no tooltip gives an empty string. The tooltip is
// trimmed before the comparison, so " Play " on a control named "Play" counts as a repetition and
// is dropped too.
QString TooltipDescription(const QWidget* control, const QString& name) {
  const auto* painter = dynamic_cast<const CPXSkinPainter*>(control);
  const CPXTooltip* tip = painter ? painter->Tooltip() : nullptr;
  const QString text = tip ? QString::fromStdString(tip->Text()).trimmed() : QString();
  return text == name ? QString() : text;
}

void AnnounceChecked(QWidget* control) {
  // The bits say which states changed, not their new values; a reader asks the control's interface
  // for those. The same event therefore serves for checking and unchecking.
  QAccessible::State changed;
  changed.checked = true;
  changed.selected = true;
  QAccessibleStateChangeEvent event(control, changed);
  QAccessible::updateAccessibility(&event);
}

void AnnounceValue(QWidget* control, int value) {
  QAccessibleValueChangeEvent event(control, value);
  QAccessible::updateAccessibility(&event);
}

// The new text goes in before the old one goes out: a reader that sees the old text
// selected (a combo box's choice) speaks the insertion and not the old text's removal.
void AnnounceText(QWidget* control, const QString& before, const QString& after) {
  QAccessibleTextInsertEvent inserted(control, 0, after);
  QAccessible::updateAccessibility(&inserted);
  // After the insertion at 0 the old text starts where the new one ends: changing "Rock" to "Jazz"
  // passes through "JazzRock", and the removal is at 4.
  QAccessibleTextRemoveEvent removed(control, int(after.size()), before);
  QAccessible::updateAccessibility(&removed);
}

// The event carries no text, so the interface must already return the new name when this is
// called.
void AnnounceName(QWidget* control) {
  QAccessibleEvent event(control, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

}  // namespace vxt::skin
