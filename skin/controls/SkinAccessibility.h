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

// What a screen reader announces when the program or the user changes a control.
void AnnounceChecked(QWidget* control);
void AnnounceValue(QWidget* control, int value);
void AnnounceText(QWidget* control, const QString& text);
void AnnounceName(QWidget* control);

}  // namespace vxt::skin
