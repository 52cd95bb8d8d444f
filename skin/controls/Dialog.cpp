/*
 * Runs a borderless window whose shape and face come from one region of a skin image. OnInitDialog
 * binds the window to its skin object and must run before showing, which CreateModeless and
 * DoModal see to. A page or mode change goes through RecomputeRegionIndex to ApplyRegion, which
 * reshapes the window and then shows or hides the children. The mouse handlers drag the window,
 * alone or through the snapping group, with the capture held from press to release. The position
 * is stored on destruction and when the session ends.
 */
#include "skin/controls/Dialog.h"

#include <bit>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QWindow>

#include "platform/desktop/TaskbarHint.h"
#include "skin/controls/FocusChain.h"
#include "skin/controls/MouseCapture.h"
#include "skin/controls/ScreenWorkArea.h"
#include "skin/controls/WindowGroup.h"
#include "skin/core/SkinScript.h"
#include "skin/core/WindowStateStore.h"
#include "skin/image/Image.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

// Matches by prefix, so variants such as "wayland-egl" count as well.
bool UseSystemMove() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

CPXDialog::CPXDialog(int templateId, std::int32_t skinObjectId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), skinObjectId_(skinObjectId), templateId_(templateId) {
  resize(kTemplateWidth, kTemplateHeight);
  setMouseTracking(true);  // moves without a button held matter too (they end a stray capture)
}

CPXDialog::~CPXDialog() {
  // A dialog that was never initialised has no binding to undo and no position worth storing.
  if (initialised_) {
    SavePosition();
    CPXSkinObject object;
    // The binding is cleared only while it still points here; a window bound to the same object
    // later keeps its own.
    if (GetSkinObject(object) && object.window == this)
      GetSkinManager()->SetObjectWindow(skinObjectId_, nullptr, nullptr);
  }
  if (group_) group_->Remove(this);
}

bool CPXDialog::GetSkinObject(CPXSkinObject& object) const {
  return GetSkinManager() && GetSkinManager()->GetObject(skinObjectId_, object);
}

bool CPXDialog::OnInitDialog() {
  // Everything below reads the manager, so it has to be set first.
  SetSkinManager(AcquireSkinManager());
  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  manager->GetObject(skinObjectId_, object);
  SetImage(manager->GetImage(object.name));
  headings_.Load(manager);

  Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint;
  if (addSystemStyles_) flags |= Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromStdString(title_));

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
  }
  // A capture held elsewhere in the process (a drag that opened this window) moves here
  // once the window is shown: Qt lets only visible windows grab the pointer.
  captureOnShow_ = PxGetCapture() && PxGetCapture() != this;
  manager->SetObjectWindow(skinObjectId_, this, this);

  std::string application;
  manager->GetTitle(application);
  PxRect size;
  if (GetImage()) GetImage()->GetRegionSize(0, size);
  std::int32_t x = 0;
  std::int32_t y = 0;
  WindowStateStore(CurrentWorkArea()).LoadWindowState(application, object.name, x, y, size.right, size.bottom);
  move(x, y);
  // Set last: it stops CreateModeless and DoModal from initialising twice and lets the destructor
  // save the position.
  initialised_ = true;
  // The session may end the process without a return from the run.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { SavePosition(); });
  return true;
}

PxResult CPXDialog::CreateModeless() {
  // OnInitDialog is virtual and so cannot do its work from the constructor; a second call here
  // just shows the window again.
  if (!initialised_) OnInitDialog();
  show();
  return PX_OK;
}

int CPXDialog::DoModal() {
  if (!initialised_) OnInitDialog();
  return exec();
}

int CPXDialog::RegionIndexFor(const PxPageMap& pageMap, int page, int mode) {
  int index = 0;
  for (const auto& [number, mask] : pageMap) {
    // Only the two mode bits count. With masks 3, 1 and 3 for pages 0 to 2, the pages before page
    // 2 give 2 + 1 = 3 regions, so page 2 is region 3 in mode 1 and region 4 in mode 2.
    if (number >= 0 && number < page) index += std::popcount(mask & 3u);
  }
  return index + (mode & 1) + (mode & 2) - 1;
}

void CPXDialog::SelectPage(int page) {
  if (page == page_) return;
  CPXSkinObject object;
  // The page map is asked first, so page_ never takes a number from here that the skin object
  // lacks.
  if (!GetSkinObject(object) || !object.pageMap.count(page)) return;
  page_ = page;
  RecomputeRegionIndex();
}

void CPXDialog::SelectMode(int mode) {
  if (mode == mode_) return;
  CPXSkinObject object;
  if (!GetSkinObject(object)) return;
  const auto entry = object.pageMap.find(page_);
  // Modes 1 and 2 are also their own bits in the page's mask. While no page has been selected,
  // page_ is -1 and the lookup normally ends here, so choose the page before the mode.
  if (entry == object.pageMap.end() || !(entry->second & std::uint32_t(mode))) return;
  mode_ = mode;
  RecomputeRegionIndex();
}

void CPXDialog::RecomputeRegionIndex() {
  CPXSkinObject object;
  if (!GetSkinObject(object)) return;
  const int index = RegionIndexFor(object.pageMap, page_, mode_);
  // Without a matching region the window keeps its present shape and children, although page_ or
  // mode_ has already changed.
  if (index < 0 || !GetImage() || index >= GetImage()->GetRegionCount()) return;
  regionIndex_ = static_cast<std::uint8_t>(index);
  ApplyRegion();
}

PxResult CPXDialog::ApplyRegion() {
  if (GetImage()) {
    GetImage()->SetWindowShape(this, regionIndex_, QRegion());
    PxRect size;
    GetImage()->GetRegionSize(regionIndex_, size);
    // Fixed, so that a window manager neither offers to stretch the skin nor does.
    setFixedSize(size.right, size.bottom);
    // Kept for dragging, which passes this size along with each new position.
    regionSize_ = size;
  }
  // Runs even without an image, so the children still follow the page and mode.
  UpdateChildren();
  update();
  return PX_OK;
}

void CPXDialog::UpdateChildren() {
  if (!GetSkinManager()) return;
  for (const CPXSkinObject& child : childObjects_) {
    // A child's window is known only as a PxWindow; one that is null or no widget is skipped.
    auto* window = dynamic_cast<QWidget*>(child.window);
    if (!window) continue;
    const auto entry = child.pageMap.find(page_);
    // A child with mask 2 for this page appears in mode 2 only. Before a mode is chosen mode_ is
    // -1, which has every bit set, so a nonzero mask is enough.
    window->setVisible(entry != child.pageMap.end() && (entry->second & std::uint32_t(mode_)));
  }
}

int CPXDialog::JoinGroup(std::uint8_t snapping) {
  if (!group_) group_ = SharedReference<CPXWindowGroup>(CPXWindowGroup::Acquire());
  const int index = group_->Add(this, snapping);
  // groupIndex_ stays 0 for a dialog that is only listed, and the mouse handlers then move it on
  // its own.
  if (snapping == 1) groupIndex_ = index;
  return index;
}

void CPXDialog::Paint(QPainter* target, int x, int y) {
  SetDrawOffset(x, y);
  DrawRegion(target, this, regionIndex_, false);
}

std::intptr_t CPXDialog::SendPxMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message != WM_PX_SKIN_CHANGED || !GetSkinManager()) return 0;
  CPXSkinObject object;
  GetSkinObject(object);
  // The region index stays the same; ApplyRegion below takes shape and size anew from the new
  // image.
  SetImage(GetSkinManager()->GetNewImage(object.name));
  headings_.Load(GetSkinManager());
  ApplyRegion();
  return 0;
}

void CPXDialog::MoveWindow(int x, int y, int width, int height) {
  setGeometry(x, y, width, height);
  update();
}

void CPXDialog::SavePosition() {
  CPXSkinObject object;
  // The object's name is part of the key for the stored position, so without the object nothing is
  // saved.
  if (!GetSkinObject(object)) return;
  std::string application;
  GetSkinManager()->GetTitle(application);
  const QRect frame = frameGeometry();
  WindowStateStore(CurrentWorkArea())
      .SaveWindowState(application, object.name, frame.left(), frame.top(), frame.width(), frame.height());
}

void CPXDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(&painter, 0, 0);
  headings_.Paint(painter, page_);
  const CPXSkinScript* script = GetSkinManager() ? GetSkinManager()->GetScript() : nullptr;
  const bool skinColor = script && script->Settings().focusColorSet;
  // Drawn last so that it lies over the face and headings; a null colour is passed when the skin
  // sets none.
  focusMark_.Draw(painter, skinColor ? &script->Settings().focusColor : nullptr);
}

bool CPXDialog::focusNextPrevChild(bool next) { return FocusChain(*this).Move(next); }

std::string CPXDialog::PageName(int page) const {
  // Uses find because operator[] would add an entry and cannot be used in a const method.
  const auto found = pageNames_.find(page);
  return found == pageNames_.end() ? std::string() : found->second;
}

void CPXDialog::showEvent(QShowEvent* event) {
  // Sent before the window is mapped.
  if (windowType() == Qt::Tool) platform::keepOffTaskbar(windowHandle());
  QDialog::showEvent(event);
  // The flag is cleared as it is read, so only the first show takes the capture over.
  if (std::exchange(captureOnShow_, false)) PxSetCapture(this);
}

void CPXDialog::mousePressEvent(QMouseEvent* event) {
  if (PxForwardStrayClick(this, event)) return;
  if (event->button() == Qt::RightButton) {
    // Captures without setting dragging_, so a right press does not move the window.
    PxSetCapture(this);
    if (groupIndex_ > 0) group_->BringForward(groupIndex_);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (groupIndex_ > 0) group_->BringForward(groupIndex_);
  // When the compositor takes the move, dragging_ stays false and the code below is skipped; if it
  // declines, the window is dragged by hand.
  if (UseSystemMove() && windowHandle() && windowHandle()->startSystemMove()) return;
  dragging_ = true;
  PxSetCapture(this);
  grabPoint_ = event->position().toPoint();
}

void CPXDialog::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    // A capture left over after its button was released ends at the next move.
    if (event->buttons() == Qt::NoButton) PxReleaseCapture();
    return;
  }
  // Keeps the grabbed point under the pointer: grabbed at (30, 10) with the pointer now at (530,
  // 310), the window goes to (500, 300).
  const QPoint topLeft = event->globalPosition().toPoint() - grabPoint_;
  const int width = regionSize_.right > 0 ? regionSize_.right : this->width();
  const int height = regionSize_.bottom > 0 ? regionSize_.bottom : this->height();
  if (groupIndex_ > 0) {
    group_->Move(groupIndex_, topLeft.x(), topLeft.y(), width, height);
  } else {
    MoveWindow(topLeft.x(), topLeft.y(), width, height);
  }
}

void CPXDialog::mouseReleaseEvent(QMouseEvent* event) {
  // During a drag the release is not offered for forwarding, so it reaches the code that ends the
  // drag.
  if (!dragging_ && PxForwardStrayClick(this, event)) return;
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  PxReleaseCapture();
}

void CPXDialog::mouseDoubleClickEvent(QMouseEvent* event) {
  // Any mode other than 1 leads to mode 1; SelectMode ignores the switch when the page has no such
  // mode.
  if (event->button() == Qt::LeftButton) SelectMode(mode_ == 1 ? 2 : 1);
}

}  // namespace vxt::skin
