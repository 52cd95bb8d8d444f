#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "skin/controls/SkinPainter.h"
#include "skin/core/SkinResult.h"
#include "skin/core/SkinTypes.h"
#include "skin/manager/PxWindow.h"
#include "skin/manager/SliderFamily.h"

namespace vxt::skin {

// A horizontal or vertical slider drawn from its skin image: the track on the value side of
// the thumb from one set of regions, the rest from another, the thumb and optional magnet
// marks on top. The position is kept as a percentage and mapped to the caller's integer
// range; magnets pull the thumb to fixed percentages. While the user drags, the owner hears
// of every new integer value, and once more when the drag has ended.
class CPXSlider : public QWidget, public CPXSkinPainter, public PxWindow {
 public:
  enum State { kDisabled = 0, kNormal = 1, kOver = 2, kPressed = 3 };
  enum Part { kRemaining = 0, kValue = 1, kThumb = 2, kMark = 3 };
  using RegionTable = std::array<std::array<int, 4>, 4>;  // [part][state], -1 = none

  struct Magnet {
    double percent = 0;
    double width = 0;  // percent of the travel
    int lo = 0;        // pixel span
    int hi = 0;
    int centre = 0;
    bool showMark = false;
    bool hasText = false;
    std::string text;
  };

  CPXSlider();
  ~CPXSlider() override;

  // What the slider tells its owner, each when set: during a drag every new value at the
  // first paint after it, then, once the drag has ended, the last value to onTrack and to
  // onTrackEnd; a move without the pointer at once, as a drag's end.
  std::function<void(int value)> onTrack;
  std::function<void(int value)> onTrackEnd;

  // Creates the window at the skin object's rectangle under `parent` and lays it out. Returns 0.
  PxResult Create(std::int32_t id, QWidget* parent);
  // Stored only; callers keep min below max.
  void SetRange(int min, int max);
  // Clamps to the range and places the thumb; never notifies.
  void SetValue(int value);
  int GetValue() const;
  // A value the user gives without the pointer (keys, the wheel, an assistive client):
  // clamped, and the owner hears of it at once, as of the end of a drag, whether the
  // slider is shown or not.
  void MoveTo(int value);
  void MoveBy(std::int64_t delta);
  int RangeMin() const { return rangeMin_; }
  int RangeMax() const { return rangeMax_; }
  // PX_E_INVALID_ARGUMENT when percent or width is outside 0..100.
  PxResult AddMagnet(double percent, double width, bool showMark, const std::string& text);

  void Paint(QPainter* target, int x, int y) override;
  std::intptr_t SendPxMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  // Which region shows each part in each state, for an image of `regionCount` regions.
  static RegionTable RegionTableFor(int regionCount);

  // The travel mappings, with the magnets.
  int PositionOfPercent(double percent) const;
  double PercentOfPosition(int position);
  // A pointer coordinate along the travel as a thumb position: clamped, then pulled to a magnet.
  int Snap(int coordinate) const;

  std::int32_t ControlId() const { return id_; }
  int State() const { return state_; }
  int ThumbPos() const { return thumbPos_; }
  double Percent() const { return percent_; }
  int MinPx() const { return minPx_; }
  int MaxPx() const { return maxPx_; }
  bool Vertical() const { return settings_.type == 1; }
  bool HasMarkRegions() const { return hasMarkRegions_; }
  bool Tracking() const { return tracking_; }
  const CPXSliderSettings& Settings() const { return settings_; }
  const std::vector<Magnet>& Magnets() const { return magnets_; }
  int Region(Part part, int state) const { return regionIndex_[part][state]; }
  // The integer value change of one wheel notch: a twentieth of the range, at least 1.
  int WheelStep() const;
  // The arrows' and the Page keys' steps: a hundredth and a tenth of the range, at least 1.
  int LineStep() const;
  int PageStep() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Arrows by a line step (Up and Right toward larger values), Page Up and Down by a page
  // step, Home and End to the ends of the range.
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Layout();
  void AppendMagnet(double percent, double width, bool showMark, const std::string& text);
  void PlaceAtValue(int value);
  int Along(const QPoint& point) const { return Vertical() ? point.y() : point.x(); }
  void OnPress(const QPoint& point);
  void OnMove(std::uint32_t flags, const QPoint& point);
  void OnRelease();
  void RefreshTooltipText();
  void NotifyStep();

  bool hasMarkRegions_ = false;
  int thumbPos_ = 0;
  int rawPos_ = 0;
  double percent_ = 0.0;
  int state_ = kNormal;
  int lastValue_ = -1;
  int minPx_ = 0;
  int maxPx_ = 0;
  bool tracking_ = false;
  bool pendingEnd_ = false;
  int rangeMin_ = 0;
  int rangeMax_ = 0xFFFF;
  CPXSliderSettings settings_;
  PxRect thumbRect_;
  PxRect trackRect_;
  PxRect markRect_;
  bool inMagnet_ = false;
  std::string magnetText_;
  std::vector<Magnet> magnets_;
  std::vector<Magnet> pendingMagnets_;
  RegionTable regionIndex_;
  int wheelRemainder_ = 0;  // angle delta not yet worth a notch
  std::int32_t id_ = 0;
};

}  // namespace vxt::skin
