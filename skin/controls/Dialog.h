#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QDialog>
#include <QPoint>

#include "skin/controls/DialogHeadings.h"
#include "skin/controls/FocusMark.h"
#include "skin/controls/SkinPainter.h"
#include "skin/controls/WindowGroup.h"
#include "skin/manager/PxWindow.h"
#include "skin/manager/SkinObject.h"

namespace vxt::skin {

// The top-level window of the skin library: a borderless dialog whose shape, size and face
// are one region of its skin image. Each page has up to two modes (1 and 2); each
// page/mode pair is one region, and switching reshapes the window and shows only the
// children that exist there. The user drags it by its face; it remembers its position.
class CPXDialog : public QDialog, public CPXSkinPainter, public PxWindow {
 public:
  static constexpr int kTemplateId = 102;
  // The empty template's size: 320 x 200 dialog units of its 8-point font.
  static constexpr int kTemplateWidth = 480;
  static constexpr int kTemplateHeight = 325;

  CPXDialog(int templateId, std::int32_t skinObjectId, QWidget* parent = nullptr);
  ~CPXDialog() override;

  // Initialises the window and shows it without a modal loop. Returns 0.
  PxResult CreateModeless();
  // Initialises the window and runs it modally; QDialog's result.
  int DoModal();

  void SetTitle(std::string title) { title_ = std::move(title); }
  // Ignored for a page the page map lacks.
  void SelectPage(int page);
  // Ignored for a mode the current page lacks.
  void SelectMode(int mode);
  // Joins the process-wide snapping group: a snapping member (1) gets its 1-based index,
  // any other dialog is only listed (0).
  int JoinGroup(std::uint8_t snapping);
  // Shape and size from the current region, then the children for the page and mode.
  virtual PxResult ApplyRegion();
  virtual void UpdateChildren();

  void Paint(QPainter* target, int x, int y) override;
  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  // Moves the window to (x, y) with size w x h and repaints it.
  void MoveWindow(int x, int y, int width, int height);

  // The region of (page, mode): the pages before `page` contribute one region per mode
  // bit (bits 0 and 1) of their mask, then mode 1 adds 0 and mode 2 adds 1.
  static int RegionIndexFor(const PxPageMap& pageMap, int page, int mode);

  std::int32_t SkinObjectId() const { return skinObjectId_; }
  int Page() const { return page_; }
  int Mode() const { return mode_; }
  int RegionIndex() const { return regionIndex_; }
  const PxRect& RegionSize() const { return regionSize_; }
  bool Dragging() const { return dragging_; }
  int GroupIndex() const { return groupIndex_; }
  std::vector<CPXSkinObject>& ChildObjects() { return childObjects_; }
  const std::vector<CPXSkinObject>& ChildObjects() const { return childObjects_; }
  // What assistive technology calls a page (its tab's caption); empty for an unnamed page.
  void SetPageName(int page, std::string name) { pageNames_[page] = std::move(name); }
  std::string PageName(int page) const;
  const FocusMark& KeyboardFocusMark() const { return focusMark_; }
  // The skin's group headings, drawn on the face in the program's texts.
  void SetHeadingTexts(DialogHeadings::TextOf text) { headings_.SetTextSource(std::move(text)); }
  const DialogHeadings& Headings() const { return headings_; }

 protected:
  // The dialog's initialisation: skin manager, object, image, window styles, title,
  // centring, binding to the skin object and the saved position. Derived classes create
  // their controls after calling it.
  virtual bool OnInitDialog();

  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Tab and Shift+Tab in reading order (FocusChain).
  bool focusNextPrevChild(bool next) override;

  bool addSystemStyles_ = true;

 private:
  void RecomputeRegionIndex();
  void SavePosition();
  bool GetSkinObject(CPXSkinObject& object) const;

  std::string title_;
  DialogHeadings headings_;
  std::vector<CPXSkinObject> childObjects_;
  std::int32_t skinObjectId_;
  int templateId_;
  SharedReference<CPXWindowGroup> group_;
  int groupIndex_ = 0;
  int page_ = -1;
  int mode_ = -1;
  bool dragging_ = false;
  std::uint8_t regionIndex_ = 0;
  PxRect regionSize_;
  QPoint grabPoint_;
  bool initialised_ = false;
  bool captureOnShow_ = false;
  std::map<int, std::string> pageNames_;
  FocusMark focusMark_{*this};
};

// Whether dragging is left to the compositor (Wayland, where a client cannot place its
// own window) instead of moving the window by hand.
bool UseSystemMove();

}  // namespace vxt::skin
