// Index of this file:
// [SECTION] Creation, regions and layout
// [SECTION] Range, value and magnets
// [SECTION] Painting
// [SECTION] Dragging and telling the owner
// [SECTION] Wheel and keyboard
// [SECTION] Qt event handlers and messages

#include "skin/controls/Slider.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include "skin/controls/MouseCapture.h"
#include "skin/controls/PxMessages.h"
#include "skin/controls/SkinAccessibility.h"
#include "skin/controls/SkinGeometry.h"
#include "skin/controls/Tell.h"
#include "skin/core/SkinScript.h"
#include "skin/image/Image.h"
#include "skin/manager/FamilySettings.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

namespace {

constexpr int kWheelNotch = 120;
constexpr int kWheelFraction = 20;  // a notch moves a twentieth of the range
constexpr int kLineFraction = 100;
constexpr int kPageFraction = 10;
constexpr int kTooltipDelayMs = 10;

int Width(const PxRect& rect) { return rect.right - rect.left; }
int Height(const PxRect& rect) { return rect.bottom - rect.top; }

// The distance between the range's ends, as the unsigned difference the range is kept in.
double RangeSpan(int min, int max) { return double(std::uint32_t(max) - std::uint32_t(min)); }

}  // namespace

// [SECTION] Creation, regions and layout

CPXSlider::CPXSlider() {
  setAttribute(Qt::WA_MouseTracking);
  setFocusPolicy(Qt::StrongFocus);
  for (auto& part : regionIndex_) part.fill(-1);
}

CPXSlider::~CPXSlider() {
  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  // Clears the entry only while it still names this window, because another control may have been
  // registered under the same id since.
  if (manager && manager->GetObject(id_, object) && object.window == this)
    manager->SetObjectWindow(id_, nullptr, nullptr);
}

// Gives each part and state the number of the image region that shows it. With 8 regions the
// remaining part has 0 and 1, the value part 2 and 3, the thumb 4 and 5, the mark 6 and 7. An
// unlisted count leaves the whole table at -1.
CPXSlider::RegionTable CPXSlider::RegionTableFor(int regionCount) {
  RegionTable table;
  for (auto& part : table) part.fill(-1);
  // The image layouts: the remaining part, the value part where there is one, the thumb,
  // and the mark where there is one, in that order, `states` regions each.
  struct Layout {
    int regions, states;
    bool value, mark;
  };
  static constexpr Layout kLayouts[] = {
      {4, 2, false, false}, {6, 2, true, false}, {8, 2, true, true}, {12, 4, true, false}, {16, 4, true, true}};
  const Layout* layout =
      std::find_if(std::begin(kLayouts), std::end(kLayouts), [&](const Layout& l) { return l.regions == regionCount; });
  if (layout == std::end(kLayouts)) return table;
  int next = 0;
  for (Part part : {kRemaining, kValue, kThumb, kMark}) {
    if ((part == kValue && !layout->value) || (part == kMark && !layout->mark)) continue;
    for (int state = 0; state < layout->states; ++state) table[part][state] = next++;
  }
  // Fills gaps only. With 4 regions the value part borrows 0 and 1 from the remaining part, and
  // the thumb reads 2, 3, 3, 3 over the four states. The value part's state 1 must be filled
  // before the last loop copies it. A missing mark stays at -1.
  auto inherit = [&table](Part part, int state, Part fromPart, int fromState) {
    if (table[part][state] == -1) table[part][state] = table[fromPart][fromState];
  };
  inherit(kRemaining, 0, kRemaining, 1);
  inherit(kValue, 0, kRemaining, 0);
  inherit(kThumb, 0, kThumb, 1);
  inherit(kMark, 0, kMark, 1);
  inherit(kValue, 1, kRemaining, 1);
  for (Part part : {kRemaining, kValue, kThumb, kMark}) {
    inherit(part, 2, part, 1);
    inherit(part, 3, part, 1);
  }
  return table;
}

PxResult CPXSlider::Create(std::int32_t id, QWidget* parent) {
  CPXSkinObject object;
  const bool registered = AttachSkinObject(id, object);
  CPXSkinManager* manager = GetSkinManager();
  id_ = id;
  // setParent hides a widget, so show has to follow it. Layout reads id_, which is why that is set
  // before.
  setParent(parent);
  setWindowTitle(QStringLiteral("CPXSlider"));
  setGeometry(registered ? ObjectRect(object.rect) : QRect());
  show();
  Layout();
  manager->SetObjectWindow(id, this, this);
  return PX_OK;
}

// Rebuilds what depends on the skin, at creation and again after a skin change. The percentage and
// the range survive; pixel positions and magnet spans are worked out anew from the current image.
void CPXSlider::Layout() {
  settings_ = CPXSliderSettings{};
  pendingMagnets_ = std::exchange(magnets_, {});
  RefreshTransparentColor();

  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  manager->GetObject(id_, object);
  const int regionCount = GetImage() ? GetImage()->GetRegionCount() : 0;
  regionIndex_ = RegionTableFor(regionCount);
  hasMarkRegions_ = regionCount == 8 || regionCount == 16;

  const CPXSkinScript* script = manager->GetScript();
  if (const auto* found = script ? FindFamilySettings<CPXSliderSettings>(*script, object.name) : nullptr) {
    settings_ = *found;
  }

  thumbRect_ = trackRect_ = markRect_ = PxRect{};
  if (GetImage()) {
    GetImage()->GetRegionSize(regionIndex_[kThumb][kNormal], thumbRect_);
    GetImage()->GetRegionSize(regionIndex_[kRemaining][kNormal], trackRect_);
    if (regionIndex_[kMark][kNormal] != -1) GetImage()->GetRegionSize(regionIndex_[kMark][kNormal], markRect_);
  }
  // The travel of the thumb's leading edge, not of its middle. A track of 200, a thumb of 20 and
  // spaces of 5 and 5 leave 0 to 170, so 50 percent lies at 85.
  minPx_ = 0;
  maxPx_ = (Vertical() ? Height(trackRect_) - Height(thumbRect_) : Width(trackRect_) - Width(thumbRect_)) -
           settings_.startSpace - settings_.endSpace;

  SetDrawOffset(0, 0);
  if (GetImage()) GetImage()->SetWindowShape(this, regionIndex_[kValue][state_], QRegion());
  // A vertical slider has 0 percent at the bottom, while Paint and Snap add startSpace from the
  // top; after the swap it holds the top space. settings_ is reset by each Layout, so swaps do not
  // pile up.
  if (Vertical()) std::swap(settings_.startSpace, settings_.endSpace);

  thumbPos_ = PositionOfPercent(percent_);
  for (const Magnet& magnet : std::exchange(pendingMagnets_, {})) {
    AppendMagnet(magnet.percent, magnet.width, magnet.showMark, magnet.text);
  }
  rawPos_ = thumbPos_;
}

// [SECTION] Range, value and magnets

void CPXSlider::SetRange(int min, int max) {
  // The percentage is left alone, so the value moves with the range: 50 in 0 to 100 becomes 100 in
  // 0 to 200.
  rangeMin_ = min;
  rangeMax_ = max;
}

void CPXSlider::PlaceAtValue(int value) {
  const int before = GetValue();
  value = std::clamp(value, std::min(rangeMin_, rangeMax_), std::max(rangeMin_, rangeMax_));
  const double span = RangeSpan(rangeMin_, rangeMax_);
  // In a range from 0 to 200 the value 50 becomes 25 percent. A range of a single value has no
  // span and gives 0 percent instead of a division by zero.
  percent_ = span > 0 ? RangeSpan(rangeMin_, value) * 100.0 / span : 0.0;
  thumbPos_ = PositionOfPercent(percent_) - (Vertical() ? 1 : 0);
  rawPos_ = thumbPos_;
  RefreshTooltipText();
  if (GetValue() != before) AnnounceValue(this, GetValue());
  update();
}

void CPXSlider::SetValue(int value) {
  PlaceAtValue(value);
  pendingEnd_ = false;
}

int CPXSlider::GetValue() const {
  // Rounds to the nearest step: 25 percent of 0 to 10 is 2.5 and gives 3. The addition below is
  // unsigned, so a range wider than the largest int still comes out right.
  const double steps = std::floor(percent_ * RangeSpan(rangeMin_, rangeMax_) * 0.01 + 0.5);
  return int(std::uint32_t(rangeMin_) + std::uint32_t(std::int64_t(steps)));
}

PxResult CPXSlider::AddMagnet(double percent, double width, bool showMark, const std::string& text) {
  // Written as negated conditions so that NaN is refused too.
  if (!(percent >= 0 && percent <= 100) || !(width >= 0 && width <= 100)) return PX_E_INVALID_ARGUMENT;
  AppendMagnet(percent, width, showMark, text);
  return PX_OK;
}

void CPXSlider::AppendMagnet(double percent, double width, bool showMark, const std::string& text) {
  const int range = maxPx_ - minPx_;
  Magnet magnet{percent, width, 0, 0, 0, showMark, !text.empty(), text};
  // With a travel of 200, 50 percent and a width of 10 give centre 100 and a span from 90 to 110,
  // both ends included.
  magnet.centre = TruncateToInt(range * percent * 0.01 + minPx_);
  const double half = range * width * 0.005;
  magnet.hi = TruncateToInt(magnet.centre + half);
  magnet.lo = TruncateToInt(magnet.centre - half);
  // Pixels grow downward while percentages grow upward, so the span is mirrored and its ends
  // change places: 40 to 60 of 200 becomes 140 to 160.
  if (Vertical()) {
    const int lo = magnet.lo;
    magnet.centre = maxPx_ - magnet.centre;
    magnet.lo = maxPx_ - magnet.hi;
    magnet.hi = maxPx_ - lo;
  }
  // Overlapping spans share the overlap: each side keeps its half.
  for (Magnet& existing : magnets_) {
    int l = existing.lo;
    int t = existing.hi;
    bool changed = false;
    if (l >= magnet.lo && l <= magnet.hi) {
      const int d = (magnet.hi - l) / 2;
      magnet.hi -= d;
      l += d;
      if (magnet.hi >= l) magnet.hi = l - 1;
      changed = true;
    }
    // With 90 to 110 in place and a new span from 100 to 120, the old one shrinks to 90 to 104 and
    // the new one to 105 to 120. Both ends are inclusive, so the spans must not share a pixel.
    if (l <= magnet.lo && t >= magnet.lo) {
      const int d = (t - magnet.lo) / 2;
      t -= d;
      magnet.lo += d;
      if (t >= magnet.lo) t = magnet.lo - 1;
      changed = true;
    }
    if (changed) {
      existing.lo = l;
      existing.hi = t;
      existing.centre = (l + t) / 2;
      magnet.centre = (magnet.lo + magnet.hi) / 2;
    }
  }
  magnets_.push_back(std::move(magnet));
  // The tooltip starts without text, and an empty one is not shown; RefreshTooltipText supplies
  // the magnet's text.
  AddTooltip(this, "", kTooltipDelayMs);
  ActivateTooltip(true);
}

int CPXSlider::PositionOfPercent(double p) const {
  // Interpolates between the facing edges of the nearest magnets, or the ends of the travel. On a
  // horizontal slider with a travel of 200 and a span of 90 to 110 at 50 percent, 25 percent lies
  // at 45, 50 at 100 and 75 at 155.
  double lowerPct = 0;
  double upperPct = 100;
  int lowerPx = Vertical() ? maxPx_ : minPx_;
  int upperPx = Vertical() ? minPx_ : maxPx_;
  for (const Magnet& magnet : magnets_) {
    if (magnet.percent == p) return magnet.centre;
    if (magnet.percent < p && magnet.percent >= lowerPct) {
      lowerPct = magnet.percent;
      lowerPx = Vertical() ? magnet.lo : magnet.hi;
    }
    if (magnet.percent > p && magnet.percent <= upperPct) {
      upperPct = magnet.percent;
      upperPx = Vertical() ? magnet.hi : magnet.lo;
    }
  }
  if (lowerPct == upperPct) return -1;
  return lowerPx + TruncateToInt((upperPx - lowerPx) * (p - lowerPct) / (upperPct - lowerPct) + 0.5);
}

double CPXSlider::PercentOfPosition(int x) {
  // The way back from PositionOfPercent, with a side effect: inMagnet_ and magnetText_ are updated
  // for the tooltip. The whole span of a magnet gives its exact percentage; with 90 to 110 at 50
  // percent, position 45 gives 25.
  int lowerPx = minPx_;
  int upperPx = maxPx_;
  double lowerPct = Vertical() ? 100 : 0;
  double upperPct = Vertical() ? 0 : 100;
  inMagnet_ = false;
  for (const Magnet& magnet : magnets_) {
    if (magnet.lo <= x && x <= magnet.hi) {
      if (magnet.hasText) {
        inMagnet_ = true;
        magnetText_ = magnet.text;
      }
      return magnet.percent;
    }
    if (magnet.hi < x && x - magnet.hi < std::abs(x - lowerPx)) {
      lowerPx = magnet.hi;
      lowerPct = magnet.percent;
    }
    if (magnet.lo > x && magnet.lo - x < std::abs(upperPx - x)) {
      upperPx = magnet.lo;
      upperPct = magnet.percent;
    }
  }
  if (lowerPx == upperPx) return lowerPx;
  return lowerPct + (x - lowerPx) * (upperPct - lowerPct) / (upperPx - lowerPx);
}

int CPXSlider::Snap(int coordinate) const {
  // Puts the thumb's middle under the pointer. With a thumb of 20 and a start space of 5,
  // coordinate 110 gives 95, which a magnet from 90 to 110 pulls to its centre 100.
  const int thumbLength = Vertical() ? Height(thumbRect_) : Width(thumbRect_);
  int e = coordinate - thumbLength / 2 - settings_.startSpace;
  // The travel can be negative when the thumb is longer than the track, and std::clamp needs its
  // bounds in order.
  e = std::clamp(e, minPx_, std::max(minPx_, maxPx_));
  int snapped = e;
  for (const Magnet& magnet : magnets_) {
    if (magnet.lo <= e && e <= magnet.hi) snapped = magnet.centre;
  }
  return snapped;
}

// [SECTION] Painting

void CPXSlider::Paint(QPainter* target, int x, int y) {
  const int state = std::clamp(state_, 0, 3);
  const int trackWidth = Width(trackRect_);
  const int trackHeight = Height(trackRect_);
  const int thumbWidth = Width(thumbRect_);
  const int thumbHeight = Height(thumbRect_);
  const auto& s = settings_;
  // The track is cut under the thumb's middle: a start space of 5, a position of 85 and a thumb of
  // 20 cut it at 100. Marks come next and the thumb last, so that it covers them.
  SetDrawOffset(x, y);
  if (Vertical()) {
    const int cy = s.startSpace + s.thumbOffsetY + thumbPos_ + thumbHeight / 2;
    DrawRegionPart(target, this, regionIndex_[kRemaining][state], 0, 0, trackWidth, cy, false);
    DrawRegionPart(target, this, regionIndex_[kValue][state], 0, cy, trackWidth, trackHeight, false);
  } else {
    const int cx = s.startSpace + s.thumbOffsetX + thumbPos_ + thumbWidth / 2;
    DrawRegionPart(target, this, regionIndex_[kValue][state], 0, 0, cx, trackHeight, false);
    DrawRegionPart(target, this, regionIndex_[kRemaining][state], cx, 0, trackWidth, trackHeight, false);
  }
  for (const Magnet& magnet : magnets_) {
    if (!magnet.showMark) continue;
    if (Vertical()) {
      SetDrawOffset(x + s.magnetOffset,
                    y + thumbHeight / 2 - Height(markRect_) / 2 + s.thumbOffsetY + magnet.centre + s.startSpace);
    } else {
      SetDrawOffset(x + thumbWidth / 2 - Width(markRect_) / 2 + s.thumbOffsetX + magnet.centre + s.startSpace,
                    y + s.magnetOffset);
    }
    DrawRegion(target, this, regionIndex_[kMark][state], true);
  }
  if (Vertical()) {
    SetDrawOffset(x + (trackWidth - thumbWidth) / 2 + s.thumbOffsetX, y + s.startSpace + s.thumbOffsetY + thumbPos_);
  } else {
    SetDrawOffset(x + s.startSpace + s.thumbOffsetX + thumbPos_, y + (trackHeight - thumbHeight) / 2 + s.thumbOffsetY);
  }
  DrawRegion(target, this, regionIndex_[kThumb][state], true);
}

void CPXSlider::paintEvent(QPaintEvent*) {
  {
    // The block ends the painter before NotifyStep, whose callbacks may even delete the slider.
    // Moves that fall between two repaints reach the owner as one step with the latest value.
    QPainter painter(this);
    SetDrawOffset(0, 0);
    SetBufferRect(trackRect_.left, trackRect_.top, Width(trackRect_), Height(trackRect_));
    BeginBuffer(&painter);
    Paint(&painter, 0, 0);
    EndBuffer(&painter);
  }
  NotifyStep();
}

// [SECTION] Dragging and telling the owner

void CPXSlider::NotifyStep() {
  // During a drag a changed value gives onTrack; once the drag is over, onTrack comes once more
  // and then onTrackEnd. The fields are set before each Tell, so a callback that leads back here
  // does not repeat the message, and the QPointer shows whether the slider survived it.
  const int value = GetValue();
  QPointer<CPXSlider> alive(this);
  if (value != lastValue_ && tracking_) {
    lastValue_ = value;
    AnnounceValue(this, value);
    pendingEnd_ = true;
    Tell(onTrack, value);
    if (!alive) return;
  }
  if (pendingEnd_ && !tracking_) {
    lastValue_ = value;
    pendingEnd_ = false;
    Tell(onTrack, value);
    if (alive) Tell(onTrackEnd, value);
  }
}

void CPXSlider::RefreshTooltipText() {
  if (TooltipActive() && inMagnet_) SetTooltipText(magnetText_);
}

void CPXSlider::OnPress(const QPoint& point) {
  tracking_ = true;
  state_ = kPressed;
  // The thumb jumps to the pressed point. The percentage is taken from the snapped position, so a
  // magnet gives its exact value; the repaint then tells the owner.
  thumbPos_ = rawPos_ = Snap(Along(point));
  percent_ = PercentOfPosition(thumbPos_);
  update();
  setFocus(Qt::MouseFocusReason);
}

void CPXSlider::OnMove(std::uint32_t flags, const QPoint& point) {
  const int before = state_;
  const bool button = flags & MK_LBUTTON;
  if (GetImage() && GetImage()->HitTest(regionIndex_[kRemaining][kNormal], point.x(), point.y(), QRegion())) {
    state_ = button ? kPressed : kOver;
    // The capture lets moves outside the slider arrive, so leaving it can end the hover state.
    PxSetCapture(this);
    update();
  } else if (button) {
    state_ = kPressed;
  } else {
    state_ = kNormal;
    if (PxGetCapture() == this) PxReleaseCapture();
  }
  const int f = Snap(Along(point));
  if (state_ == kPressed) {
    percent_ = PercentOfPosition(f);
    RefreshTooltipText();
    if (f != thumbPos_) {
      thumbPos_ = rawPos_ = f;
      update();
    }
  } else if (state_ != before) {
    update();
  }
}

void CPXSlider::OnRelease() {
  if (state_ == kDisabled) return;
  tracking_ = false;
  state_ = kOver;
  // This repaint leads to NotifyStep with tracking_ off, which sends the end of the drag.
  update();
}

int CPXSlider::WheelStep() const { return std::max(1, int(RangeSpan(rangeMin_, rangeMax_) / kWheelFraction)); }

// [SECTION] Wheel and keyboard

// A notch moves the value by WheelStep toward the wheel's direction (up: larger), and the
// owner hears of it as of the end of a drag.
void CPXSlider::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (state_ == kDisabled || tracking_) return;
  // Fine wheels send parts of a notch, which add up: three of 40 make one step. The unused part
  // keeps its sign, so -150 gives one notch down and leaves -30.
  wheelRemainder_ += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  const int notches = wheelRemainder_ / kWheelNotch;
  if (notches == 0) return;
  wheelRemainder_ -= notches * kWheelNotch;
  MoveBy(std::int64_t(notches) * WheelStep());
}

int CPXSlider::LineStep() const { return std::max(1, int(RangeSpan(rangeMin_, rangeMax_) / kLineFraction)); }

int CPXSlider::PageStep() const { return std::max(1, int(RangeSpan(rangeMin_, rangeMax_) / kPageFraction)); }

void CPXSlider::MoveBy(std::int64_t delta) {
  const std::int64_t low = std::min(rangeMin_, rangeMax_);
  const std::int64_t high = std::max(rangeMin_, rangeMax_);
  // The sum is taken in 64 bits and clamped before narrowing, so a step near the limits of int
  // cannot overflow.
  MoveTo(int(std::clamp(std::int64_t(GetValue()) + delta, low, high)));
}

void CPXSlider::MoveTo(int value) {
  if (state_ == kDisabled || tracking_) return;
  PlaceAtValue(value);
  // Sends onTrack and onTrackEnd at once, without waiting for the repaint, even if the value did
  // not change. The callbacks may delete the slider, so nothing may use it after NotifyStep.
  pendingEnd_ = true;
  NotifyStep();
}

void CPXSlider::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
      MoveBy(LineStep());
      return;
    case Qt::Key_Left:
    case Qt::Key_Down:
      MoveBy(-std::int64_t(LineStep()));
      return;
    case Qt::Key_PageUp:
      MoveBy(PageStep());
      return;
    case Qt::Key_PageDown:
      MoveBy(-std::int64_t(PageStep()));
      return;
    case Qt::Key_Home:
      MoveTo(std::min(rangeMin_, rangeMax_));
      return;
    case Qt::Key_End:
      MoveTo(std::max(rangeMin_, rangeMax_));
      return;
    default:
      event->ignore();
  }
}

// [SECTION] Qt event handlers and messages

void CPXSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnPress(event->position().toPoint());
}

// Qt sends a double click in place of the second press, so without this a quick second press would
// start no drag.
void CPXSlider::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CPXSlider::mouseMoveEvent(QMouseEvent* event) {
  OnMove(MouseKeyFlags(event->buttons(), event->modifiers()), event->position().toPoint());
}

void CPXSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnRelease();
}

void CPXSlider::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    state_ = isEnabled() ? kNormal : kDisabled;
    update();
  }
  QWidget::changeEvent(event);
}

std::intptr_t CPXSlider::SendPxMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message != WM_PX_SKIN_CHANGED) return 0;
  CPXSkinObject object;
  if (!ReloadSkinObject(id_, object)) return PX_E_NOT_FOUND;
  // The new image must be in place first, since Layout measures its regions.
  Layout();
  setGeometry(ObjectRect(object.rect));
  update();
  return PX_OK;
}

}  // namespace vxt::skin
