#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include <QPointer>
#include <QWidget>

#include "skin/controls/CaptureListener.h"
#include "skin/controls/SkinPainter.h"
#include "skin/core/SkinResult.h"
#include "skin/core/SkinTypes.h"
#include "skin/manager/PxWindow.h"

namespace vxt::skin {

// A scroll bar drawn from six regions: start cap, tiled track, end cap, and a thumb of two
// caps around a tiled body whose length follows page / count. It hides itself while there
// is nothing to scroll, tells its owner of every position the user gives it and hands the
// mouse capture back to its owner, so that a drop-down list keeps the mouse while it is open.
class CPXScrollBar : public QWidget, public CPXSkinPainter, public PxWindow, public CaptureListener {
 public:
  static constexpr int kRegionCount = 6;

  CPXScrollBar();
  ~CPXScrollBar() override;

  // Each position the user gives (drag, wheel, ScrollTo), when set.
  std::function<void(unsigned position)> onScroll;

  // Creates the window at the skin object's rectangle under `parent`, which becomes the owner. Returns 0.
  PxResult Create(std::int32_t id, QWidget* parent);
  void SetPage(unsigned page) { page_ = page; }
  void SetCount(unsigned count) { count_ = count; }
  // Stores the position (0 when the thumb has no room to move); the next paint limits it.
  void SetPosition(unsigned position);
  unsigned GetPosition() const { return position_; }
  // A position the user gives without the pointer (an assistive client): limited to the
  // scrollable range, and the owner hears of it.
  void ScrollTo(unsigned position);
  // The largest position: the count less a page, 0 when everything fits.
  unsigned Scrollable() const { return count_ > page_ ? count_ - page_ : 0; }
  // The width of the track tile.
  int GetThickness() const;

  void Paint(QPainter* target, int x, int y) override;
  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  // Another window took the capture: the owner takes it back.
  void OnCaptureLost(const QWidget* taker) override;

  bool Vertical() const { return type_ == 1; }
  unsigned Page() const { return page_; }
  unsigned Count() const { return count_; }
  int ThumbStart() const { return thumbStart_; }
  int ThumbLength() const { return thumbLength_; }
  int Travel() const { return travel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Layout();
  int Length(int region) const;
  int CrossLength(int region) const;
  int WindowLength() const { return Vertical() ? height() : width(); }
  // Draws `region` with its start `along` the bar and `cross` across it, over its first
  // `part` pixels along the bar (the whole region when `part` is negative).
  void DrawAlong(QPainter* target, int x, int y, int region, int along, int cross, int part, bool transparent);
  void DragTo(int coordinate);
  void WheelBy(int delta);
  void GiveCaptureToOwner();

  int type_ = 1;
  QPointer<QWidget> owner_;
  std::array<PxRect, kRegionCount> regionSize_{};
  int thumbStart_ = 0;
  int thumbLength_ = 0;
  int travel_ = 0;
  unsigned page_ = 0;
  unsigned count_ = 0;
  unsigned position_ = 0;
  std::int32_t id_ = 0;
};

}  // namespace vxt::skin
