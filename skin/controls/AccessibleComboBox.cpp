/*
 * Gives the combo box's accessible interface a read-only text view of the current choice. The text
 * is fetched from the base class's Value on each call, and lengths, ranges and selection are
 * derived from it, so nothing here can go stale. The selection is either the whole text or
 * nothing, depending on keyboard focus.
 */
#include "skin/controls/AccessibleComboBox.h"

#include <algorithm>

#include <QWidget>

#include "skin/controls/ComboBox.h"

namespace vxt::skin {

AccessibleComboBox::AccessibleComboBox(CPXComboBox* combo) : AccessibleButton(combo) {}

// The cast to the text interface must happen here: with two base classes that part has its own
// address, and the caller turns the void pointer straight back into a text interface.
void* AccessibleComboBox::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return AccessibleButton::interface_cast(type);
}

QString AccessibleComboBox::Shown() const { return text(QAccessible::Value); }

int AccessibleComboBox::selectionCount() const { return widget()->hasFocus() && !Shown().isEmpty() ? 1 : 0; }

void AccessibleComboBox::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  const bool whole = selectionIndex == 0 && selectionCount() == 1;
  *startOffset = 0;
  *endOffset = whole ? characterCount() : 0;
}

// Offsets are clamped to the text, and a negative end means its end. For "Stereo", (2, -1) gives
// "ereo", while (4, 2) gives an empty string because the end is raised to the start.
QString AccessibleComboBox::text(int startOffset, int endOffset) const {
  const QString shown = Shown();
  const int start = std::clamp(startOffset, 0, int(shown.size()));
  const int end = endOffset < 0 ? int(shown.size()) : std::clamp(endOffset, start, int(shown.size()));
  return shown.mid(start, end - start);
}

// The text is not measured: every character covers the box.
QRect AccessibleComboBox::characterRect(int offset) const {
  return offset >= 0 && offset < characterCount() ? rect() : QRect();
}

int AccessibleComboBox::offsetAtPoint(const QPoint& point) const { return rect().contains(point) ? 0 : -1; }

// The whole text is reported as one run without attributes; the maximum keeps the run's end from
// lying before the offset asked about.
QString AccessibleComboBox::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = std::max(offset, characterCount());
  return {};
}

}  // namespace vxt::skin
