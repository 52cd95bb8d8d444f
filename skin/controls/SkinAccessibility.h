#pragma once
#include <QAccessible>
#include <QString>

class QWidget;

namespace vxt::skin {

// The skinned controls draw themselves, so assistive technology learns what they are
// through the interfaces of this factory: roles, names, states, values and actions.
// The program installs it once, after creating its application.
void InstallSkinAccessibility();

// The role a control plays beyond its class: a push button that selects a page is a page tab.
void SetAccessibleRole(QWidget& control, QAccessible::Role role);
// `fallback` unless SetAccessibleRole gave another.
QAccessible::Role AccessibleRoleHint(const QWidget& control, QAccessible::Role fallback);

// The range a screen reader reads a slider in (0 to 100 for a volume in percent, -100 to
// 100 for a balance from left to right) instead of the slider's own numbers.
void SetAccessibleValueRange(QWidget& control, double low, double high);
// The range SetAccessibleValueRange gave, or false.
bool AccessibleValueRange(const QWidget& control, double* low, double* high);

// A control's tooltip, which a screen reader reads as its description, unless it only
// repeats the control's name.
QString TooltipDescription(const QWidget* control, const QString& name);

// What a screen reader announces when the program or the user changes a control.
void AnnounceChecked(QWidget* control);
void AnnounceValue(QWidget* control, int value);
void AnnounceText(QWidget* control, const QString& before, const QString& after);
void AnnounceName(QWidget* control);

}  // namespace vxt::skin
