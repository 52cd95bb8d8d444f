#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "skin/core/SkinTypes.h"
#include "skin/manager/PxWindow.h"
#include "support/EventWait.h"

namespace vxt::skin {
class CPXComboBox;
class CPXScrollBar;
class CPXSlider;
}  // namespace vxt::skin

namespace vxt::test {

// Objects of the test skin, registered and loaded once per program.
inline constexpr std::int32_t kHSliderId = 100;  // "hslider": 12 regions, track 210 x 20, thumb 10 x 20: travel 200
inline constexpr std::int32_t kVSliderId =
    101;  // "vslider": vertical, 6 regions, track 20 x 110, thumb 20 x 10: travel 100
inline constexpr std::int32_t kOffsetSliderId = 102;  // "offslider": 8 regions, thumb offset "3", start space 5
inline constexpr std::int32_t kBadSliderId = 103;     // "badslider": 5 regions
inline constexpr std::int32_t kScrollId =
    200;                                       // "scroll": vertical, 12 x 32; l0 = l2 = 4, l1 = 10, l3 = l5 = 3, l4 = 2
inline constexpr std::int32_t kComboId = 300;  // "combobox": 1 value, 100 x 20 at (10, 10)
inline constexpr std::int32_t kListId = 301;   // "combolist": 150 x 200
inline constexpr std::int32_t kComboScrollId = 302;
inline constexpr std::int32_t kUpId = 303;  // "comboup" / "combodown": 12 x 10
inline constexpr std::int32_t kDownId = 304;
inline constexpr char kListFont[] = "listFont";  // a font whose line is 13 pixels high
inline constexpr skin::COLORREF kListTextColor = 0x00102030;
inline constexpr skin::COLORREF kHighlightBack = 0x0000FFFF;

// The colour of region `index` of the test images; every region its own solid colour.
QColor RegionColor(int index);
// The colour of the first pixel row of the scroll bar's track tile (the rest is RegionColor(1)).
QColor TileMarkColor();

const std::string& TestSkinFolder();
// The lines of the parser log shown during the first load.
const std::vector<std::string>& FirstLoadLog();
// Loads the test skin again: every window lays itself out anew.
bool ReloadSkin();

// The window the controls are created in, a window of the skin library that ignores the
// messages it is sent.
class OwnerWindow : public QWidget, public skin::PxWindow {
 public:
  OwnerWindow();
  std::intptr_t SendPxMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
};

// What a slider, a scroll bar or a combo box tells its owner.
struct Notice {
  enum Kind { kTrack, kTrackEnd, kScroll, kChange };
  Kind kind;
  int value;  // the slider's value, the scroll bar's position, the chosen index
  friend bool operator==(const Notice&, const Notice&) = default;
};

// Takes the callbacks of the controls it listens to and keeps what they tell, in order.
class NoticeLog {
 public:
  void Listen(skin::CPXSlider& slider);
  void Listen(skin::CPXScrollBar& bar);
  void Listen(skin::CPXComboBox& box);
  std::vector<Notice::Kind> Kinds() const;
  std::vector<Notice> notices;
};

// Lets posted events (paints above all) run.
void Settle();
// A mouse event delivered straight to `widget`.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons);

}  // namespace vxt::test
