#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <QBasicTimer>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include "skin/controls/SkinPainter.h"
#include "skin/core/SkinResult.h"
#include "skin/manager/PxWindow.h"

namespace vxt::skin {

// What every skinned button shares: the image shows value × 4 + state (states 0 disabled,
// 1 normal, 2 pointer over, 3 pressed), the window takes the shape of the shown region,
// the pointer state machine with the mouse capture, auto-repeat, and what it tells its
// owner through the callbacks below.
class CPXButtonBase : public QWidget, public CPXSkinPainter, public PxWindow {
 public:
  enum State { kDisabled = 0, kNormal = 1, kOver = 2, kPressed = 3 };
  static constexpr int kRepeatTimer = 0;
  static constexpr std::uint16_t kDefaultRepeatDelay = 500;
  static constexpr std::uint16_t kDefaultRepeatInterval = 100;

  CPXButtonBase();
  ~CPXButtonBase() override;

  // What the button tells its owner, each when set.
  std::function<void()> onHover;                       // the pointer came over the shown region, no button held
  std::function<void()> onLeave;                       // the pointer left it, or a press ended outside
  std::function<void()> onPress;                       // the left button went down on the enabled button
  std::function<void()> onClick;                       // a press and a release inside, with no repeat between
  std::function<void(std::uint32_t heldMs)> onRepeat;  // each auto-repeat tick while pressed

  // Creates the window at the skin object's rectangle under `parent`, with the image of
  // the object's name. An unknown id gives an empty window without image. Returns 0.
  PxResult Create(std::int32_t id, QWidget* parent);
  // PX_E_NOT_FOUND when `fontName` is not empty and names no FONT object (the caption and
  // format are stored, the font stays).
  PxResult SetText(const std::string& caption, const std::string& fontName, unsigned format, int shadePercent,
                   int shadeMode);
  PxResult SetTextMargins(int left, int top, int right, int bottom);
  // PX_E_VALUE_RANGE for index >= the value count; nothing is told.
  virtual PxResult SetValue(unsigned index);
  int GetValue() const { return value_; }
  void Enable(bool on);
  // A delay or interval with bit 15 set is stored as 0 and gives PX_E_REPEAT_SETTINGS.
  PxResult SetAutoRepeat(std::uint16_t delayMs, std::uint16_t intervalMs);
  // (0, 0, width, height) of region 0; unchanged without an image.
  virtual void GetSize(PxRect& rect) const;

  void Paint(QPainter* target, int x, int y) override;
  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  std::int32_t ControlId() const { return id_; }
  int State() const { return state_; }
  int ValueCount() const { return valueCount_; }
  int CurrentRegion() const { return currentRegion_; }
  bool AutoRepeat() const { return autoRepeat_; }
  std::uint16_t RepeatDelay() const { return repeatDelay_; }
  std::uint16_t RepeatInterval() const { return repeatInterval_; }
  const std::string& Text() const { return text_; }
  const QFont& TextFont() const { return font_; }
  COLORREF TextColor() const { return textColor_; }
  COLORREF DisabledTextColor() const { return disabledTextColor_; }

  // The pointer state machine; `flags` are the key flags of the mouse message (MK_*).
  void OnMouseMove(std::uint32_t flags, const QPoint& point);
  void OnLButtonDown(const QPoint& point);
  virtual void OnLButtonUp(const QPoint& point);
  // A click from the keyboard or an assistive client: the press and the click of a
  // pointer's click, and the next value.
  virtual void Click();

 protected:
  // Window text, value count and the layout of a new image (skin objects and fonts are
  // read again on a skin change).
  void CreateWindow(std::int32_t id, QWidget* parent, const char* windowText, int fixedValueCount);
  virtual void OnSkinChanged();
  bool Inside(const QPoint& point) const;
  void SetState(int state) { state_ = state; }
  // The click itself, between the checks of a release and the capture hand-back.
  void HandleRelease(const QPoint& point);
  void SetShape(int region, const QRegion& extra);
  void GiveCaptureToOwner();
  void AdvanceValue();

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

  int shadeMode_ = 0;
  int shadePercent_ = 0;
  COLORREF disabledTextColor_ = 0;
  std::string fontName_;
  int marginLeft_ = 0;
  int marginTop_ = 0;
  int marginRight_ = 0;
  int marginBottom_ = 0;
  unsigned textFormat_ = 0;
  COLORREF textColor_ = 0;
  QFont font_;
  std::string text_;
  std::uint32_t pressTick_ = 0;
  bool repeating_ = false;
  bool autoRepeat_ = false;
  std::uint16_t repeatInterval_ = kDefaultRepeatInterval;
  std::uint16_t repeatDelay_ = kDefaultRepeatDelay;
  int valueCount_ = 0;
  bool regionChanged_ = false;
  int lastRegion_ = -1;
  int currentRegion_ = 1;
  int value_ = 0;
  int state_ = kNormal;
  QPointer<QWidget> owner_;
  std::int32_t id_ = 0;
  QBasicTimer repeatTimer_;
};

}  // namespace vxt::skin
