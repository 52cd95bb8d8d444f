/*
 * Draws a skinned scroll bar and turns mouse and wheel input into positions. Layout reads the
 * direction and the region sizes from the skin, and Paint derives the thumb's length, travel and
 * start from page, count and position. DragTo and SetPosition work with the thumb length of the
 * last Paint, so the bar has to be painted before pointer coordinates mean anything. Input changes
 * the position, tells the owner through onScroll and requests a repaint, while the mouse capture
 * passes back and forth between the bar and its owner.
 */
#include "skin/controls/ScrollBar.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "skin/controls/MouseCapture.h"
#include "skin/controls/SkinGeometry.h"
#include "skin/controls/Tell.h"
#include "skin/core/SkinScript.h"
#include "skin/image/Image.h"
#include "skin/manager/FamilySettings.h"
#include "skin/manager/ScrollBarFamily.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

namespace {

// The order is the region numbering of the skin image, since these values index regionSize_ and go
// to GetRegionSize unchanged.
enum Region { kTrackStart = 0, kTrackTile, kTrackEnd, kThumbStart, kThumbTile, kThumbEnd };

}  // namespace

// Without tracking, Qt sends moves only while a button is down, and hovering could not take the
// capture.
CPXScrollBar::CPXScrollBar() { setAttribute(Qt::WA_MouseTracking); }

CPXScrollBar::~CPXScrollBar() {
  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  // The object may by now belong to another window created under the same id; that registration
  // must stay.
  if (manager && manager->GetObject(id_, object) && object.window == this)
    manager->SetObjectWindow(id_, nullptr, nullptr);
}

PxResult CPXScrollBar::Create(std::int32_t id, QWidget* parent) {
  CPXSkinObject object;
  const bool registered = AttachSkinObject(id, object);
  CPXSkinManager* manager = GetSkinManager();
  id_ = id;
  setParent(parent);
  setWindowTitle(QStringLiteral("CPXScrollBar"));
  // An id without a skin object still gets a window, with an empty rectangle.
  setGeometry(registered ? ObjectRect(object.rect) : QRect());
  show();
  owner_ = parent;
  // Layout looks the object up by id_, so id_ has to be set before this call.
  Layout();
  manager->SetObjectWindow(id, this, this);
  return PX_OK;
}

void CPXScrollBar::Layout() {
  RefreshTransparentColor();
  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  manager->GetObject(id_, object);
  const CPXSkinScript* script = manager->GetScript();
  const auto* settings = script ? FindFamilySettings<CPXScrollBarSettings>(*script, object.name) : nullptr;
  // Without settings for this object's name the bar is vertical, type 1.
  type_ = settings ? settings->type : 1;
  for (int region = 0; region < kRegionCount; ++region) {
    // Sizes are cleared first, so that without an image the regions have length 0 instead of those
    // of the previous skin. Paint skips tiling when a tile has no length.
    regionSize_[region] = PxRect{};
    if (GetImage()) GetImage()->GetRegionSize(region, regionSize_[region]);
  }
  SetDrawOffset(0, 0);
}

int CPXScrollBar::Length(int region) const {
  const PxRect& size = regionSize_[region];
  return Vertical() ? size.bottom - size.top : size.right - size.left;
}

int CPXScrollBar::CrossLength(int region) const {
  const PxRect& size = regionSize_[region];
  return Vertical() ? size.right - size.left : size.bottom - size.top;
}

int CPXScrollBar::GetThickness() const { return regionSize_[kTrackTile].right - regionSize_[kTrackTile].left; }

void CPXScrollBar::SetPosition(unsigned position) {
  // The room left for the thumb depends on thumbLength_, which the last Paint computed.
  const int room = WindowLength() - Length(kTrackStart) - Length(kTrackEnd) - thumbLength_;
  position_ = room <= 0 ? 0 : position;
}

void CPXScrollBar::DrawAlong(QPainter* target, int x, int y, int region, int along, int cross, int part,
                             bool transparent) {
  const int length = part < 0 ? Length(region) : part;
  // In a vertical bar `along` moves down and `cross` moves right; in a horizontal one they change
  // places. A partial tile is cut along the bar only.
  if (Vertical()) {
    SetDrawOffset(x + cross, y + along);
    DrawRegionPart(target, this, region, 0, 0, CrossLength(region), length, transparent);
  } else {
    SetDrawOffset(x + along, y + cross);
    DrawRegionPart(target, this, region, 0, 0, length, CrossLength(region), transparent);
  }
}

void CPXScrollBar::Paint(QPainter* target, int x, int y) {
  // A hidden widget gets no paint events, so once hidden here the bar returns only through a
  // direct call of Paint or a show from elsewhere.
  if (count_ == 0 || count_ <= page_) {
    if (!isHidden()) hide();
    return;
  }
  if (isHidden()) show();
  // The count exceeds the page here, so this is at least 1 and can serve as a divisor below.
  const unsigned scrollable = count_ - page_;
  position_ = std::min(position_, scrollable);

  const int length = WindowLength();
  const int l0 = Length(kTrackStart);
  const int l1 = Length(kTrackTile);
  const int l2 = Length(kTrackEnd);
  const int l3 = Length(kThumbStart);
  const int l4 = Length(kThumbTile);
  const int l5 = Length(kThumbEnd);
  const bool cramped = length <= l0 + l2;
  // When the caps fill the window, the subtraction would be zero or negative and wrap as unsigned,
  // so a track of 1 pixel stands in.
  const unsigned trackLength = cramped ? 1u : unsigned(length - l0 - l2);
  // The thumb's share of the track is the page's share of the count: page 10 of 40 on a 200 pixel
  // track gives 50 pixels, and never less than its two caps. The product is 64 bits wide because
  // page times track can exceed 32.
  thumbLength_ = std::max(int(std::uint64_t(page_) * trackLength / count_), l3 + l5);
  travel_ = length - l0 - l2 - thumbLength_ + 1;

  DrawAlong(target, x, y, kTrackStart, 0, 0, -1, false);
  // The track's tiles run one tile past its end; the end cap covers the overlap.
  const int tiled = cramped ? 1 : length - l0 - l2 + 1;
  if (l1 > 0) {
    const int whole = tiled / l1;
    for (int i = 0; i <= whole; ++i) DrawAlong(target, x, y, kTrackTile, l0 + i * l1, 0, -1, false);
    if (tiled % l1) DrawAlong(target, x, y, kTrackTile, l0 + (whole + 1) * l1, 0, tiled % l1, false);
  }
  DrawAlong(target, x, y, kTrackEnd, length - l0, 0, -1, false);

  // With 30 scrollable positions and a travel of 151, position 15 puts the thumb 151 * 15 / 30 =
  // 75 pixels past the start cap.
  thumbStart_ = int(std::int64_t(travel_) * position_ / scrollable) + l0;
  const int cross = (CrossLength(kTrackTile) - CrossLength(kThumbTile)) / 2;
  DrawAlong(target, x, y, kThumbStart, thumbStart_, cross, -1, true);
  // A thumb of 50 with caps of 4 and 4 has a body of 42; a 10 pixel tile fills it with four whole
  // tiles and a 2 pixel part.
  const int body = thumbLength_ - l3 - l5;
  if (l4 > 0) {
    const int whole = body / l4;
    for (int i = 0; i < whole; ++i) DrawAlong(target, x, y, kThumbTile, thumbStart_ + l3 + i * l4, cross, -1, false);
    if (body % l4) DrawAlong(target, x, y, kThumbTile, thumbStart_ + l3 + whole * l4, cross, body % l4, false);
  }
  DrawAlong(target, x, y, kThumbEnd, thumbStart_ + thumbLength_ - l5, cross, -1, true);
}

void CPXScrollBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  SetDrawOffset(0, 0);
  SetBufferRect(0, 0, width(), height());
  BeginBuffer(&painter);
  Paint(&painter, 0, 0);
  EndBuffer(&painter);
}

// Puts the middle of the thumb under the pointer. With a start cap of 16, a thumb of 50, a span of
// 150 and a travel of 151, coordinate 116 gives d = 75 and px = 75; of 30 scrollable positions
// that is 30 * 75 / 151 = 14. Pointers before the track give 0, those past its end the last
// position.
void CPXScrollBar::DragTo(int coordinate) {
  const int l0 = Length(kTrackStart);
  const int d = coordinate - thumbLength_ / 2 - l0;
  const int span = WindowLength() - l0 - Length(kTrackEnd) - thumbLength_;
  const std::int64_t px = span > 0 ? std::max<std::int64_t>(std::int64_t(travel_) * d / span, 0) : 0;
  const unsigned scrollable = count_ - page_;
  std::uint64_t position = travel_ > 0 ? std::uint64_t(scrollable) * std::uint64_t(px) / unsigned(travel_) : 0;
  if (position >= scrollable) position = scrollable;
  position_ = unsigned(position);
  Tell(onScroll, position_);
}

void CPXScrollBar::WheelBy(int delta) {
  // Only the sign of the delta counts, so each event moves one position. A vertical bar reverses
  // it: turning the wheel towards the user, a negative delta, moves down.
  const int step = (Vertical() ? -delta : delta) < 0 ? -1 : 1;
  // Stepping back from 0 is skipped because the unsigned position would wrap to its maximum.
  if (step > 0 || position_ > 0) position_ += step;
  position_ = std::min(position_, count_ - page_);
  Tell(onScroll, position_);
}

void CPXScrollBar::ScrollTo(unsigned position) {
  position_ = std::min(position, Scrollable());
  Tell(onScroll, position_);
  update();
}

void CPXScrollBar::GiveCaptureToOwner() {
  PxReleaseCapture();
  if (owner_) PxSetCapture(owner_);
}

void CPXScrollBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  PxSetCapture(this);
  const QPoint point = event->position().toPoint();
  // A press anywhere, caps included, moves the thumb to the pointer at once.
  DragTo(Vertical() ? point.y() : point.x());
  update();
}

void CPXScrollBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // A drag goes on outside the bar while the button is held. Without the button, entering the bar
  // takes the capture, so that the move that leaves it still arrives here and can hand the capture
  // to the owner.
  if (event->buttons() & Qt::LeftButton) {
    DragTo(Vertical() ? point.y() : point.x());
    update();
  } else if (rect().contains(point)) {
    PxSetCapture(this);
  } else {
    GiveCaptureToOwner();
  }
}

void CPXScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) GiveCaptureToOwner();
}

void CPXScrollBar::wheelEvent(QWheelEvent* event) {
  event->accept();
  const QPoint delta = event->angleDelta();
  const int along = delta.y() != 0 ? delta.y() : delta.x();
  if (along == 0) return;  // the begin and end of a touchpad gesture carry no movement
  WheelBy(along);
  update();
}

void CPXScrollBar::OnCaptureLost(const QWidget* taker) {
  // A plain release has no taker and is left alone, as is the bar taking the capture itself.
  if (taker && taker != this && owner_) PxSetCapture(owner_);
}

std::intptr_t CPXScrollBar::SendPxMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message != WM_PX_SKIN_CHANGED) return 0;
  CPXSkinObject object;
  // If the new skin lacks this object, the old layout and geometry stay.
  if (!ReloadSkinObject(id_, object)) return PX_E_NOT_FOUND;
  Layout();
  setGeometry(ObjectRect(object.rect));
  update();
  return PX_OK;
}

}  // namespace vxt::skin
