/*
 * Joins a skinned button, which shows the current choice as its caption, to a list window that
 * holds the rows and the selection. Pointer, keyboard and Click all reach OpenList, which runs the
 * button's press and then opens the list beside it. A choice comes back through OnListChoice,
 * which refreshes the caption and tells onChange. Create must run first, because list_ is empty
 * until then and the methods that need it check for that. Settings and fonts are applied at
 * creation and again after each successful skin change.
 */
#include "skin/controls/ComboBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "skin/controls/ComboList.h"
#include "skin/controls/ScreenWorkArea.h"
#include "skin/controls/SkinAccessibility.h"
#include "skin/controls/SkinFont.h"
#include "skin/controls/Tell.h"
#include "skin/core/SkinScript.h"
#include "skin/image/Image.h"
#include "skin/manager/ComboBoxFamily.h"
#include "skin/manager/FamilySettings.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

CPXComboBox::CPXComboBox() = default;

// Defaulted here, where ComboList.h is included, because destroying the owned list needs its
// complete type.
CPXComboBox::~CPXComboBox() = default;

PxResult CPXComboBox::Create(std::int32_t id, QWidget* parent, std::int32_t listId, std::int32_t scrollBarId,
                             std::int32_t upId, std::int32_t downId, int templateId, const std::string& fontName,
                             const std::string& markedFontName, const std::string& iconPath, unsigned format) {
  const PxResult result = CPXButton::Create(id, parent);
  // The order matters: SetText stores the fontName_ that ApplySettings reads, and ApplySettings
  // does nothing while list_ is empty.
  SetText("", fontName, format, kShadePercent, kShadeMode);
  list_ = std::make_unique<CPXComboList>(templateId, listId, this);
  markedFontName_ = markedFontName;
  ApplySettings();
  list_->SetUp(scrollBarId, upId, downId, iconPath);
  list_->hide();
  return result;
}

PxResult CPXComboBox::ApplySettings() {
  CPXSkinManager* manager = GetSkinManager();
  if (!manager) return PX_E_NOT_FOUND;
  CPXSkinObject object;
  manager->GetObject(id_, object);
  const CPXSkinScript* script = manager->GetScript();
  const auto* settings = script ? FindFamilySettings<CPXComboSettings>(*script, object.name) : nullptr;
  // A skin without settings for this object is no error; the present spacing, margins and colours
  // stay.
  if (!settings || !list_) return PX_OK;
  list_->SetLineSpacing(settings->lineSpacing);
  const auto& margins = settings->textBorders;
  SetTextMargins(margins[0], margins[1], margins[2], margins[3]);
  list_->SetBorders(settings->borderSize);

  SkinFontCopy font;
  // Row colours are set together with the font, so a font that fails to load leaves the highlight
  // colours unchanged too.
  if (!fontName_.empty() && LoadSkinFont(manager, fontName_, font) == PX_OK) {
    list_->SetFont(font.font);
    // No command gives the rows a background of their own: they keep white.
    list_->SetColors(font.color, 0xFFFFFF, settings->highlightColor, settings->highlightBackColor);
  }
  SkinFontCopy marked;
  if (!markedFontName_.empty() && LoadSkinFont(manager, markedFontName_, marked) == PX_OK) {
    list_->SetMarkedFont(marked.font, marked.color);
  }
  return PX_OK;
}

PxResult CPXComboBox::AddString(const std::string& text, bool marked) {
  if (!list_) return PX_E_NOT_FOUND;
  list_->AddItem(text, marked);
  return PX_OK;
}

PxResult CPXComboBox::SetSelection(int index) {
  if (!list_) return PX_E_NOT_FOUND;
  list_->Select(index);
  // Calls ShowSelection and not OnListChoice, the method that tells onChange.
  ShowSelection();
  return PX_OK;
}

int CPXComboBox::GetSelection() const { return list_ ? list_->Selected() : -1; }

std::string CPXComboBox::GetSelectedText() const { return list_ ? list_->SelectedText() : std::string(); }

void CPXComboBox::ShowSelection() {
  const std::string shown = GetSelectedText();
  // The old caption is still needed for the announcement, so text_ is replaced only afterwards.
  if (shown != text_) AnnounceText(this, QString::fromStdString(text_), QString::fromStdString(shown));
  text_ = shown;
  update();
}

void CPXComboBox::OnListChoice() {
  ShowSelection();
  Tell(onChange, GetSelection());
}

// Puts the list under the shown region, or above the button if it would pass the bottom of the
// work area. With the button at y 700, a region 20 high, a list of 100 and a work area ending at
// 800, 720 + 100 is too far, so the list goes to 600. A list that fits exactly stays below.
QPoint CPXComboBox::ListPosition() const {
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  PxRect shown{0, 0, width(), height()};
  if (GetImage()) GetImage()->GetRegionSize(currentRegion_, shown);
  const int listHeight = list_ ? list_->ListRect().bottom - list_->ListRect().top : 0;
  const int below = topLeft.y() + shown.bottom;
  if (below + listHeight > CurrentWorkArea().GetWorkArea().bottom) return {topLeft.x(), topLeft.y() - listHeight};
  return {topLeft.x(), below};
}

void CPXComboBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OpenList();
}

void CPXComboBox::OpenList() {
  QPointer<CPXComboBox> alive(this);
  OnLButtonDown({});
  // The press tells onPress, whose handler may delete the box or disable it; in either case no
  // list opens.
  if (!alive || state_ == kDisabled) return;
  // Leaving the pressed state means that a release right after this neither clicks nor advances
  // the button's value.
  state_ = kNormal;
  update();
  if (list_) list_->Open(ListPosition());
}

void CPXComboBox::Click() {
  if (state_ != kDisabled) OpenList();
}

void CPXComboBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool alt = event->modifiers() & Qt::AltModifier;
  // Alt with an arrow, or F4, opens the list; a plain arrow changes the choice without opening it.
  // Space and Return reach the same Click through the base class.
  if ((alt && (key == Qt::Key_Down || key == Qt::Key_Up)) || key == Qt::Key_F4) return Click();
  if (!alt && (key == Qt::Key_Down || key == Qt::Key_Up)) return ChooseNeighbour(key == Qt::Key_Down ? 1 : -1);
  CPXButton::keyPressEvent(event);
}

void CPXComboBox::ChooseNeighbour(int step) {
  if (!list_ || state_ == kDisabled) return;
  const int next = GetSelection() + step;
  // Stops at both ends without wrapping: in a list of three, Down from row 2 gives 3 and is
  // ignored, with no onChange.
  if (next < 0 || next >= list_->ItemCount()) return;
  list_->Select(next);
  OnListChoice();
}

std::intptr_t CPXComboBox::SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message != WM_PX_SKIN_CHANGED) return CPXButton::SendPxMessage(message, wParam, lParam);
  // The button reloads its image and font first; if that fails, the list keeps its old settings
  // and layout.
  const std::intptr_t result = CPXButton::SendPxMessage(message, wParam, lParam);
  if (result != PX_OK) return result;
  ApplySettings();
  if (list_) list_->RequestRelayout();
  return PX_OK;
}

}  // namespace vxt::skin
