/*
 * Keeps a group of radio buttons exclusive without the buttons knowing each other. Create
 * registers the button with the shared router as a source of WM_PX_GROUP_NOTIFY and as a member of
 * its group. A click or a changed value posts that message, and a member that receives
 * WM_PX_GROUP_RESET with wParam 0 unchecks itself. Create must come first, since it is what
 * obtains the router.
 */
#include "skin/controls/RadioButton.h"

#include <algorithm>
#include <vector>

#include <QKeyEvent>

#include "skin/controls/NotifyRouter.h"
#include "skin/controls/PxMessages.h"

namespace vxt::skin {

// Create gave the router this object's address, so it is withdrawn before the object goes. A
// button that was never created has no router to tell.
CPXRadioButton::~CPXRadioButton() {
  if (router_) router_->RemoveWindow(this);
}

PxResult CPXRadioButton::Create(std::int32_t id, QWidget* parent, int groupKey) {
  CPXCheckBox::Create(id, parent);
  // A second Create withdraws the earlier registration first, so the button does not stay in its
  // old group.
  if (router_) {
    router_->RemoveWindow(this);
  } else {
    router_ = SharedReference<CPXNotifyRouter>(CPXNotifyRouter::Acquire());
  }
  groupKey_ = groupKey;
  SetRoutingSource(this);
  router_->AddRoute(*this, WM_PX_GROUP_NOTIFY, 0, 0, groupKey, WM_PX_GROUP_RESET, 0, 0, true);
  router_->AddMember(groupKey, this);
  router_->GetMemberSequence(groupKey, this, groupPosition_);
  MarkRouted();
  return PX_OK;
}

PxResult CPXRadioButton::SetValue(unsigned index) {
  const int before = value_;
  const PxResult result = CPXCheckBox::SetValue(index);
  // Setting the value the button already has posts nothing.
  if (result == PX_OK && value_ != before) PostRouted(this, WM_PX_GROUP_NOTIFY, 0, 0);
  return result;
}

std::intptr_t CPXRadioButton::SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message != WM_PX_GROUP_RESET) return CPXCheckBox::SendPxMessage(message, wParam, lParam);
  // The qualified call bypasses this class's SetValue, which would answer the reset with another
  // notification.
  if (wParam == 0) CPXCheckBox::SetValue(0);
  return 0;
}

// A click on a member unchecks the others first; the release handling then checks it
// (0 -> 1), so a click on a checked member keeps it checked.
void CPXRadioButton::OnLButtonUp(const QPoint& point) {
  if (state_ != kDisabled && Inside(point) && !repeating_ && state_ == kPressed) {
    value_ = 0;
    PostRouted(this, WM_PX_GROUP_NOTIFY, 0, 0);
  }
  CPXCheckBox::OnLButtonUp(point);
}

}  // namespace vxt::skin

namespace vxt::skin {

// Like a click on the member: the others are unchecked first, then it is checked.
void CPXRadioButton::Click() {
  if (state_ == kDisabled) return;
  value_ = 0;
  PostRouted(this, WM_PX_GROUP_NOTIFY, 0, 0);
  CPXCheckBox::Click();
}

void CPXRadioButton::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 0;
  if (step == 0 || !router_) return CPXCheckBox::keyPressEvent(event);
  std::vector<CPXRadioButton*> members;
  for (const CPXNotifyRouter::Membership& member : router_->Memberships()) {
    auto* radio = dynamic_cast<CPXRadioButton*>(member.window);
    // Disabled or hidden members, and members in another top-level window, are stepped over.
    if (member.groupKey == groupKey_ && radio && radio->window() == window() && radio->isEnabled() &&
        radio->isVisible()) {
      members.push_back(radio);
    }
  }
  const auto self = std::find(members.begin(), members.end(), this);
  if (self == members.end()) return;
  const int count = int(members.size());
  // Adding count keeps the index from going negative: with three members, Up on the first gives (0
  // - 1 + 3) % 3 = 2, the last.
  CPXRadioButton* next = members[std::size_t(((self - members.begin()) + step + count) % count)];
  next->setFocus(Qt::TabFocusReason);
  next->Click();
}

}  // namespace vxt::skin
