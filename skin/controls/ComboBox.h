#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "skin/controls/Button.h"
#include "skin/core/SkinResult.h"

namespace vxt::skin {

class CPXComboList;

// The closed combo box: a skinned push button whose caption is the selected item. A press
// opens its drop-down list below it (above it when the work area ends first); a choice in
// the list sets the caption and tells the owner.
class CPXComboBox : public CPXButton {
 public:
  static constexpr int kShadePercent = 30;
  static constexpr int kShadeMode = 2;

  CPXComboBox();
  ~CPXComboBox() override;

  // The user chose an item (the index), when set; the box's own press and click reach
  // the button's callbacks.
  std::function<void(int index)> onChange;

  // The box, its list (with the scroll bar and the arrows) and the COMBOBOX settings. An
  // empty marked font name or icon path means none. Returns the button's result (0).
  PxResult Create(std::int32_t id, QWidget* parent, std::int32_t listId, std::int32_t scrollBarId, std::int32_t upId,
                  std::int32_t downId, int templateId, const std::string& fontName, const std::string& markedFontName,
                  const std::string& iconPath, unsigned format);
  PxResult AddString(const std::string& text, bool marked);
  // PX_E_NOT_FOUND without a list; onChange is not called.
  PxResult SetSelection(int index);
  int GetSelection() const;
  std::string GetSelectedText() const;

  // The list's choice: the caption follows, then the owner hears of it.
  void OnListChoice();
  // The press on the closed box: onPress, then the list opens.
  void OpenList();
  void Click() override;

  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  CPXComboList* List() const { return list_.get(); }
  // Where the list opens, in screen coordinates: below the box, or above it when the list
  // would pass the work area's bottom.
  QPoint ListPosition() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  // Alt+Down (or F4) opens the list; Up and Down choose the neighbouring item at once.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ChooseNeighbour(int step);

  PxResult ApplySettings();
  // The caption shows the selected item.
  void ShowSelection();

  std::unique_ptr<CPXComboList> list_;
  std::string markedFontName_;
};

}  // namespace vxt::skin
