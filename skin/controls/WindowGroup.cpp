#include "skin/controls/WindowGroup.h"

#include "skin/controls/Dialog.h"
#include "skin/controls/ScreenWorkArea.h"

namespace vxt::skin {

namespace {

CPXWindowGroup* sharedGroup = nullptr;

}  // namespace

CPXWindowGroup* CPXWindowGroup::Acquire() {
  if (!sharedGroup) sharedGroup = new CPXWindowGroup;
  ++sharedGroup->references_;
  return sharedGroup;
}

// The caller must not use its pointer after its own Release: the last one deletes the group.
// Clearing the shared pointer first lets a later Acquire build a fresh group whose numbering
// starts at 1 again.
void CPXWindowGroup::Release() {
  if (--references_ > 0) return;
  if (sharedGroup == this) sharedGroup = nullptr;
  delete this;
}

int CPXWindowGroup::Add(CPXDialog* dialog, std::uint8_t snapping) {
  if (windowCount_ >= kMaxWindows) return 0;
  if (snapping != 1) {
    windows_[std::size_t(windowCount_++)] = dialog;
    return 0;
  }
  if (memberCount_ >= kMaxMembers) return 0;
  const int number = ++memberCount_;
  const QRect frame = dialog->frameGeometry();
  members_[std::size_t(number)] = {
      dialog, {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()}, number};
  lastMember_ = number;
  windows_[std::size_t(windowCount_++)] = dialog;
  return number;
}

// Entries are set to null and not compacted, so the numbers held by other dialogs stay valid. The
// counts do not drop, so a freed slot is not reused while this group lives.
void CPXWindowGroup::Remove(CPXDialog* dialog) {
  for (CPXDialog*& window : windows_) {
    if (window == dialog) window = nullptr;
  }
  for (Member& member : members_) {
    if (member.dialog == dialog) member.dialog = nullptr;
  }
}

void CPXWindowGroup::BringForward(int number) {
  for (int position = 0; position < windowCount_; ++position) {
    CPXDialog* window = windows_[std::size_t(position)];
    if (position == number - 1 || !window || !window->isVisible()) continue;
    window->raise();
    window->activateWindow();
    window->setFocus();
  }
  if (number > 0 && number - 1 < windowCount_ && windows_[std::size_t(number - 1)]) {
    windows_[std::size_t(number - 1)]->setFocus();
  }
}

int CPXWindowGroup::Move(int number, int x, int y, int width, int height) {
  // Refreshed even when the number is refused, so WorkArea() reports the current area after any
  // call.
  workArea_ = CurrentWorkArea().GetWorkArea();
  if (number < 1 || number > memberCount_) return 1;
  Member& member = members_.at(std::size_t(number));
  const int right = x + width;
  const int bottom = y + height;
  const int d = snapDistance_;
  const int oldLeft = member.rect.left;
  const int oldTop = member.rect.top;

  bool snapped = false;
  int dx = x - oldLeft;
  int dy = y - oldTop;
  // The left and top edges snap to the screen origin, the right and bottom ones to the work area.
  if (-d < x && x < d) {
    dx = workArea_.left - oldLeft;
    snapped = true;
  } else if (workArea_.right - d < right && right < workArea_.right + d) {
    // With a work area ending at 1920, width 300 and x = 1612, the right edge 1912 lies between
    // 1908 and 1932, so the left edge becomes 1620.
    dx = (workArea_.right - width) - oldLeft;
    snapped = true;
  }
  if (-d < y && y < d) {
    dy = workArea_.top - oldTop;
    snapped = true;
  } else if (workArea_.bottom - d < bottom && bottom < workArea_.bottom + d) {
    dy = (workArea_.bottom - height) - oldTop;
    snapped = true;
  }

  // An axis that did not snap still has its plain offset, so adding it to the old position gives
  // back the requested coordinate.
  member.rect = snapped ? PxRect{oldLeft + dx, oldTop + dy, oldLeft + dx + width, oldTop + dy + height}
                        : PxRect{x, y, right, bottom};
  if (member.dialog) member.dialog->MoveWindow(member.rect.left, member.rect.top, width, height);
  return 1;
}

}  // namespace vxt::skin
