/*
 * Works out the order in which Tab visits a window's direct children, and moves the focus along
 * it. The list is built anew for each move, so controls that were shown, disabled or checked in
 * between are taken into account. The order of the steps matters: the reading order is made first,
 * grouping by heading keeps it within each group, and the radio groups are thinned last, so that
 * their first member is the first in the final order.
 */
#include "skin/controls/FocusChain.h"

#include <algorithm>
#include <map>

#include <QWidget>

#include "skin/controls/Dialog.h"
#include "skin/controls/RadioButton.h"

namespace vxt::skin {

namespace {

// The focus policy is tested for its Tab bit, so a control that takes the focus only by click is
// left out.
bool TakesKeyboard(const QWidget* control) {
  return !control->isWindow() && control->isVisible() && control->isEnabled() &&
         (control->focusPolicy() & Qt::TabFocus);
}

// Rows: a control whose vertical centre lies within the first control of the current row
// joins it; rows run top to bottom, each left to right.
void SortInReadingOrder(std::vector<QWidget*>& controls) {
  // Sorting by top edge first makes the control that opens a row its highest one.
  std::stable_sort(controls.begin(), controls.end(),
                   [](const QWidget* a, const QWidget* b) { return a->geometry().top() < b->geometry().top(); });
  std::vector<QWidget*> ordered;
  for (std::size_t start = 0; start < controls.size();) {
    // The first control alone sets the row's limit, so a row can't creep downwards. If it covers
    // 10 to 29, a control 20 high at top 15 has its centre at 24 and joins; one at top 25 has it
    // at 34 and opens the next row.
    const QRect first = controls[start]->geometry();
    std::size_t end = start + 1;
    while (end < controls.size() && controls[end]->geometry().center().y() <= first.bottom()) ++end;
    std::stable_sort(controls.begin() + std::ptrdiff_t(start), controls.begin() + std::ptrdiff_t(end),
                     [](const QWidget* a, const QWidget* b) { return a->geometry().left() < b->geometry().left(); });
    ordered.insert(ordered.end(), controls.begin() + std::ptrdiff_t(start), controls.begin() + std::ptrdiff_t(end));
    start = end;
  }
  controls = std::move(ordered);
}

// A dialog's headed groups one after the other, in the order of their headings, after
// the controls under no heading; reading order within each.
void GroupByHeading(const QWidget& window, std::vector<QWidget*>& controls) {
  const auto* dialog = dynamic_cast<const CPXDialog*>(&window);
  if (!dialog) return;
  // A control under no heading gets -1, which sorts before heading 0.
  const auto group = [dialog](const QWidget* control) {
    return dialog->Headings().Holding(dialog->Page(), control->geometry());
  };
  std::stable_sort(controls.begin(), controls.end(),
                   [&group](const QWidget* a, const QWidget* b) { return group(a) < group(b); });
}

// Drops every member of a radio group but its stop.
void KeepOneStopPerGroup(std::vector<QWidget*>& controls) {
  std::map<int, QWidget*> stops;
  for (QWidget* control : controls) {
    const auto* radio = dynamic_cast<CPXRadioButton*>(control);
    if (!radio) continue;
    // The first member holds the place until a checked one turns up; a checked holder is never
    // replaced. Of the values 0, 1, 0 the second member stays.
    auto [stop, first] = stops.emplace(radio->GroupKey(), control);
    if (!first && radio->GetValue() != 0 && dynamic_cast<CPXRadioButton*>(stop->second)->GetValue() == 0) {
      stop->second = control;
    }
  }
  // Needs the finished map, since a later member can still displace an earlier one.
  std::erase_if(controls, [&stops](QWidget* control) {
    const auto* radio = dynamic_cast<CPXRadioButton*>(control);
    return radio && stops[radio->GroupKey()] != control;
  });
}

}  // namespace

std::vector<QWidget*> FocusChain::Stops() const {
  std::vector<QWidget*> controls;
  for (QObject* child : window_.children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control && TakesKeyboard(control)) controls.push_back(control);
  }
  SortInReadingOrder(controls);
  GroupByHeading(window_, controls);
  KeepOneStopPerGroup(controls);
  return controls;
}

bool FocusChain::Move(bool next) const {
  const std::vector<QWidget*> stops = Stops();
  if (stops.empty()) return false;
  const auto count = std::ptrdiff_t(stops.size());
  // The focused widget may be no stop, such as an unchecked radio button beside a checked one; the
  // move then starts at the first stop, or at the last when going back.
  const auto current = std::find(stops.begin(), stops.end(), window_.focusWidget());
  std::ptrdiff_t index = 0;
  if (current != stops.end()) {
    // Adding the count keeps the remainder from going negative: of 4 stops, going back from 0
    // gives (0 - 1 + 4) % 4 = 3.
    index = ((current - stops.begin()) + (next ? 1 : -1) + count) % count;
  } else if (!next) {
    index = count - 1;
  }
  stops[std::size_t(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace vxt::skin
