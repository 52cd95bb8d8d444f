/*
 * Runs the life of a skinned button from pointer, key and timer events to repaints and owner
 * callbacks. Qt's handlers translate events into OnMouseMove, OnLButtonDown and OnLButtonUp, which
 * change state_ and ask for a repaint; Paint then derives the region from value_ and state_ and
 * reshapes the window when the region differs. A reshape feeds a posted move back into
 * OnMouseMove, which drops it through regionChanged_. The skin manager holds the window under id_,
 * from CreateWindow until the destructor. Callbacks may delete the button, so the press and click
 * paths check a QPointer before they touch members again.
 */
#include "skin/controls/ButtonBase.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/core/MonotonicClock.h"
#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/MouseCapture.h"
#include "skin/controls/PxMessages.h"
#include "skin/controls/ShadeColor.h"
#include "skin/controls/SkinAccessibility.h"
#include "skin/controls/SkinFont.h"
#include "skin/controls/SkinGeometry.h"
#include "skin/controls/Tell.h"
#include "skin/image/Image.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

namespace {

constexpr std::uint16_t kRepeatInvalidBit = 0x8000;

// The mouse move a change of the window's shape produces, carrying the pointer and key
// state of the moment: the button ignores it, as it ignores any first move after a shape change.
class ShapeMoveEvent : public QEvent {
 public:
  ShapeMoveEvent(std::uint32_t flags, QPoint point) : QEvent(Type()), flags(flags), point(point) {}
  static QEvent::Type Type() {
    // Registered once, on first use; each further call to registerEventType would give a different
    // number and event() would no longer recognise the posted event.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  std::uint32_t flags;
  QPoint point;
};

}  // namespace

CPXButtonBase::CPXButtonBase() {
  setAttribute(Qt::WA_MouseTracking);
  setFocusPolicy(Qt::StrongFocus);
}

CPXButtonBase::~CPXButtonBase() {
  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  // The id may by now belong to another window, whose entry must stay.
  if (manager && manager->GetObject(id_, object) && object.window == this)
    manager->SetObjectWindow(id_, nullptr, nullptr);
}

PxResult CPXButtonBase::Create(std::int32_t id, QWidget* parent) {
  CreateWindow(id, parent, "CPXButton", -1);
  return PX_OK;
}

void CPXButtonBase::CreateWindow(std::int32_t id, QWidget* parent, const char* windowText, int fixedValueCount) {
  CPXSkinObject object;
  const bool registered = AttachSkinObject(id, object);
  CPXSkinManager* manager = GetSkinManager();
  // A negative count means the skin object's own count, as Create asks for; CPXCheckBox passes 2.
  valueCount_ = fixedValueCount >= 0 ? fixedValueCount : object.valueCount;
  id_ = id;
  lastRegion_ = -1;
  setParent(parent);
  setWindowTitle(QString::fromLatin1(windowText));
  setGeometry(registered ? ObjectRect(object.rect) : QRect());
  show();
  manager->SetObjectWindow(id, this, this);
  owner_ = parent;
}

PxResult CPXButtonBase::SetText(const std::string& caption, const std::string& fontName, unsigned format,
                                int shadePercent, int shadeMode) {
  // Compared before text_ is overwritten, so that setting the same caption again is not announced.
  const bool renamed = caption != text_;
  text_ = caption;
  if (renamed) AnnounceName(this);
  textFormat_ = format;
  fontName_ = fontName;
  shadePercent_ = shadePercent;
  shadeMode_ = shadeMode;
  update();
  // The font is loaded into a copy, so a failed lookup leaves font_ and both text colours as they
  // were, while caption, format and shading are already stored.
  SkinFontCopy copy{font_, textColor_};
  if (LoadSkinFont(GetSkinManager(), fontName, copy) != PX_OK) return PX_E_NOT_FOUND;
  if (fontName.empty()) return PX_OK;
  font_ = copy.font;
  textColor_ = copy.color;
  disabledTextColor_ = ShadeColor(textColor_, shadePercent_, shadeMode_);
  return PX_OK;
}

PxResult CPXButtonBase::SetTextMargins(int left, int top, int right, int bottom) {
  marginLeft_ = left;
  marginTop_ = top;
  marginRight_ = right;
  marginBottom_ = bottom;
  update();
  return PX_OK;
}

PxResult CPXButtonBase::SetValue(unsigned index) {
  // The count is raised to at least 0 before the cast, since a negative one would become a huge
  // unsigned limit. With a count of 0 every index is refused.
  if (index >= static_cast<unsigned>(std::max(valueCount_, 0))) return PX_E_VALUE_RANGE;
  const int before = value_;
  value_ = static_cast<int>(index);
  if (value_ != before) AnnounceChecked(this);
  update();
  return PX_OK;
}

void CPXButtonBase::Enable(bool on) {
  state_ = on ? kNormal : kDisabled;
  setEnabled(on);
  update();
}

PxResult CPXButtonBase::SetAutoRepeat(std::uint16_t delayMs, std::uint16_t intervalMs) {
  // Repeat is switched on even if a time is refused, and each time is judged alone: a delay of
  // 0x8001 with an interval of 100 stores 0 and 100 and returns PX_E_REPEAT_SETTINGS.
  autoRepeat_ = true;
  const bool invalid = (delayMs & kRepeatInvalidBit) || (intervalMs & kRepeatInvalidBit);
  repeatDelay_ = (delayMs & kRepeatInvalidBit) ? 0 : delayMs;
  repeatInterval_ = (intervalMs & kRepeatInvalidBit) ? 0 : intervalMs;
  return invalid ? PX_E_REPEAT_SETTINGS : PX_OK;
}

void CPXButtonBase::GetSize(PxRect& rect) const {
  if (GetImage()) GetImage()->GetRegionSize(0, rect);
}

// Callers check GetImage() first, as it is used here without a test. The flag makes OnMouseMove
// drop the next move, whichever arrives first. The event is posted, not sent, so it is handled
// after the current Paint has returned.
void CPXButtonBase::SetShape(int region, const QRegion& extra) {
  regionChanged_ = true;
  if (GetImage()->SetWindowShape(this, region, extra) != PX_OK) return;
  const QPoint point = mapFromGlobal(QCursor::pos());
  QCoreApplication::postEvent(
      this,
      new ShapeMoveEvent(MouseKeyFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()), point));
}

void CPXButtonBase::Paint(QPainter* target, int x, int y) {
  // Four regions per value: value 2 while pressed (3) shows region 2 * 4 + 3 = 11.
  currentRegion_ = value_ * 4 + state_;
  SetDrawOffset(x, y);
  // Reshaping only when the region changes keeps an ordinary repaint from posting another move; a
  // lastRegion_ of -1 forces it.
  if (currentRegion_ != lastRegion_ && GetImage()) SetShape(currentRegion_, QRegion());
  lastRegion_ = currentRegion_;
  DrawRegion(target, this, currentRegion_, false);
  if (text_.empty()) return;
  PxRect size;
  if (GetImage()) GetImage()->GetRegionSize(currentRegion_, size);
  const QRect area = SizeRect(size).translated(x, y).adjusted(marginLeft_, marginTop_, -marginRight_, -marginBottom_);
  target->setFont(font_);
  const COLORREF color = state_ != kDisabled ? textColor_ : disabledTextColor_;
  // A COLORREF keeps red in the lowest byte, then green, then blue, so 0x0000FF is pure red.
  target->setPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  target->setBackgroundMode(Qt::TransparentMode);
  PxDrawText(*target, area, text_, textFormat_);
}

// Tests the region chosen by the last Paint, which can lag behind state_ until the pending repaint
// has run.
bool CPXButtonBase::Inside(const QPoint& point) const {
  return GetImage() && GetImage()->HitTest(currentRegion_, point.x(), point.y(), ExtraRegion());
}

void CPXButtonBase::GiveCaptureToOwner() {
  PxReleaseCapture();
  if (owner_) PxSetCapture(owner_);
}

// With the left button held, sliding off turns pressed into over and sliding back restores
// pressed, so the press can still end in a click. With no button held, entering takes the capture
// so that the move which leaves the shape is still delivered here; that move tells onLeave and
// hands the capture to the owner.
void CPXButtonBase::OnMouseMove(std::uint32_t flags, const QPoint& point) {
  if (regionChanged_) {
    regionChanged_ = false;
    return;
  }
  if (state_ == kDisabled || !GetImage()) return;
  const int before = state_;
  if (Inside(point)) {
    if (flags == MK_LBUTTON) {
      if (state_ == kOver) state_ = kPressed;
    } else {
      if (state_ != kOver) Tell(onHover);
      state_ = kOver;
    }
    PxSetCapture(this);
  } else if (flags == MK_LBUTTON) {
    state_ = kOver;
  } else {
    if (state_ != kNormal) Tell(onLeave);
    state_ = kNormal;
    GiveCaptureToOwner();
  }
  if (state_ != before) update();
}

void CPXButtonBase::OnLButtonDown(const QPoint&) {
  if (autoRepeat_) {
    repeatTimer_.start(repeatDelay_, this);
    pressTick_ = platform::monotonicMilliseconds32();
  }
  if (state_ == kDisabled) return;
  PxSetCapture(this);
  // The onPress handler may delete this button, so nothing of it is touched until the guard has
  // been checked.
  QPointer<CPXButtonBase> alive(this);
  Tell(onPress);
  if (!alive) return;
  state_ = kPressed;
  update();
}

void CPXButtonBase::OnLButtonUp(const QPoint& point) {
  repeatTimer_.stop();
  if (state_ == kDisabled) return;
  HandleRelease(point);
}

void CPXButtonBase::HandleRelease(const QPoint& point) {
  QPointer<CPXButtonBase> alive(this);
  if (Inside(point) && !repeating_ && state_ == kPressed) {
    // The value advances before onClick, so a handler that calls GetValue reads the new one.
    AdvanceValue();
    state_ = kNormal;
    update();
    Tell(onClick);
    if (!alive) return;
    // The handler may have hidden the button or moved the capture. Only a button that still holds
    // the capture lights up as over; a hidden one passes the capture to its owner.
    if (PxGetCapture() == this) state_ = kOver;
    if (!isVisible()) GiveCaptureToOwner();
  } else {
    if (state_ != kNormal) Tell(onLeave);
    if (!alive) return;
    state_ = kNormal;
    GiveCaptureToOwner();
  }
  // Cleared on both paths, or one repeated press would keep the next release from clicking.
  repeating_ = false;
  update();
}

void CPXButtonBase::AdvanceValue() {
  const int before = value_;
  // Wraps after the last value: with three values 2 is followed by 0. With a count of 0 or 1 the
  // value stays 0 and nothing is announced.
  value_ = value_ + 1 >= valueCount_ ? 0 : value_ + 1;
  if (value_ != before) AnnounceChecked(this);
}

// Leaves state_ and the capture alone, since no pointer is involved. Nothing of the button is used
// after onClick, which may delete it.
void CPXButtonBase::Click() {
  if (state_ == kDisabled) return;
  QPointer<CPXButtonBase> alive(this);
  Tell(onPress);
  if (!alive) return;
  AdvanceValue();
  update();
  Tell(onClick);
}

// Space and Return click, as on the desktop's own buttons; other keys go to the window.
void CPXButtonBase::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Shift and the keypad flag are not tested, so Enter on the number pad clicks too.
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    // A held key clicks once; its repeats are consumed without effect.
    if (!event->isAutoRepeat()) Click();
    return;
  }
  event->ignore();
}

void CPXButtonBase::OnSkinChanged() {
  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  manager->GetObject(id_, object);
  SetImage(manager->GetNewImage(object.name));
  SkinFontCopy copy{font_, textColor_};
  if (!fontName_.empty() && LoadSkinFont(manager, fontName_, copy) == PX_OK) {
    font_ = copy.font;
    textColor_ = copy.color;
    disabledTextColor_ = ShadeColor(textColor_, shadePercent_, shadeMode_);
  }
  // The new image may have another outline under the same region number, so the next Paint must
  // shape the window again.
  lastRegion_ = -1;
  update();
  setGeometry(ObjectRect(object.rect));
}

std::intptr_t CPXButtonBase::SendPxMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message != WM_PX_SKIN_CHANGED) return 0;
  if (!GetSkinManager()) return PX_E_NOT_FOUND;
  OnSkinChanged();
  return PX_OK;
}

void CPXButtonBase::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(&painter, 0, 0);
}

void CPXButtonBase::mouseMoveEvent(QMouseEvent* event) {
  OnMouseMove(MouseKeyFlags(event->buttons(), event->modifiers()), event->position().toPoint());
}

void CPXButtonBase::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnLButtonDown(event->position().toPoint());
}

// Qt sends a double click in place of the second press, so it is handled as a press and fast
// clicking loses none.
void CPXButtonBase::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CPXButtonBase::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnLButtonUp(event->position().toPoint());
}

void CPXButtonBase::timerEvent(QTimerEvent* event) {
  if (event->timerId() != repeatTimer_.timerId()) return QWidget::timerEvent(event);
  // Set even when the pointer has slid off and onRepeat stays silent, so the release of a press
  // that has ticked is never a click.
  repeating_ = true;
  // Restarting replaces the first delay with the interval: the defaults tick about 500, 600 and
  // 700 ms after the press.
  repeatTimer_.start(repeatInterval_, this);
  // Unsigned subtraction stays right when the 32-bit clock wraps: pressed at 4294967290 and read
  // at 100, it gives 106.
  if (state_ == kPressed) Tell(onRepeat, platform::monotonicMilliseconds32() - pressTick_);
}

void CPXButtonBase::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // isEnabled() also counts disabled ancestors, so disabling the parent window shows this button
    // disabled as well.
    state_ = isEnabled() ? kNormal : kDisabled;
    update();
  }
  QWidget::changeEvent(event);
}

// A hidden button is under no pointer: shown again (its window reopened from the tray), it
// must not stay lit until the pointer passes over it.
void CPXButtonBase::hideEvent(QHideEvent* event) {
  if (state_ != kDisabled) state_ = kNormal;
  if (PxGetCapture() == this) PxReleaseCapture();
  QWidget::hideEvent(event);
}

bool CPXButtonBase::event(QEvent* event) {
  if (event->type() == ShapeMoveEvent::Type()) {
    const auto* move = static_cast<ShapeMoveEvent*>(event);
    OnMouseMove(move->flags, move->point);
    return true;
  }
  return QWidget::event(event);
}

}  // namespace vxt::skin
