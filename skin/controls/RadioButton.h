#pragma once
#include "skin/controls/CheckBox.h"
#include "skin/controls/NotifyRouter.h"
#include "skin/core/SharedReference.h"

namespace vxt::skin {

// A check box in a group: checking one member, by click or by program, unchecks the
// others through the notification router (WM_PX_GROUP_NOTIFY out, WM_PX_GROUP_RESET in).
class CPXRadioButton : public CPXCheckBox {
 public:
  ~CPXRadioButton() override;

  PxResult Create(std::int32_t id, QWidget* parent, int groupKey);
  // A change of value is announced to the group.
  PxResult SetValue(unsigned index) override;
  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  int GroupPosition() const { return groupPosition_; }
  int GroupKey() const { return groupKey_; }
  void OnLButtonUp(const QPoint& point) override;
  void Click() override;

 protected:
  // The arrows select the previous or the next member of the group, as on the desktop.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SharedReference<CPXNotifyRouter> router_;
  int groupPosition_ = 0;
  int groupKey_ = 0;
};

}  // namespace vxt::skin
