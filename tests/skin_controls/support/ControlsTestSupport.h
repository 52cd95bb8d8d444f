#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <ostream>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include "skin/controls/ButtonBase.h"
#include "skin/core/SkinTypes.h"
#include "skin/core/WorkAreaProvider.h"
#include "skin/manager/PxWindow.h"
#include "support/EventWait.h"

namespace vxt::test {

// Ids and names of the objects of the test skin (registered and loaded once per program).
inline constexpr std::int32_t kButton1Id = 100;       // "btn1": 1 value, 40 x 20, fixed rectangle
inline constexpr std::int32_t kButton3Id = 101;       // "btn3": 3 values, 40 x 20
inline constexpr std::int32_t kPlacedButtonId = 102;  // "btn1", placed by colour in "dlgPos"
inline constexpr std::int32_t kCheckId = 110;         // "check": 8 regions of 16 x 16, window 120 x 24
inline constexpr std::int32_t kRadioIds[] = {120, 121, 122};
inline constexpr std::int32_t kStaticId = 130;         // 100 x 20
inline constexpr std::int32_t kDialogId = 200;         // "dlg": pages {0: 1, 1: 1, 2: 1}
inline constexpr std::int32_t kTwoModeDialogId = 201;  // "dlg2": pages {0: 3, 1: 1}
inline constexpr std::int32_t kUnknownId = 999;
inline constexpr char kFontName[] = "testFont";
inline constexpr skin::COLORREF kFontColor = 0x00E0C0A0;  // text of "testFont"
inline constexpr skin::COLORREF kPlacedColor = 0x00336699;
inline constexpr QPoint kPlacedAt{20, 30};

// The colour of region `index` of the test images: every region a different solid colour.
QColor RegionColor(int index);
// Pictures of the given sizes, left to right, each filled with RegionColor(firstColor + i),
// separated by one magenta column; everything else magenta.
QImage StripImage(const std::vector<QSize>& sizes, int firstColor = 0);

// The test skin's folder; the skin is current after SetUp of the environment.
const std::string& TestSkinFolder();
// Writes the test skin (script and images) into `folder`; "btn1" and "dlg" start at
// colour `shift` (another skin for the skin-change tests).
void WriteTestSkin(const std::string& folder, int shift);

// A parent that, as the skinned dialog does, releases the mouse capture on a move without a
// button held.
class OwnerWindow : public QWidget {
 public:
  OwnerWindow();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

// What a button tells its owner.
struct Notice {
  enum Kind { kHover, kLeave, kPress, kClick, kRepeat };
  Kind kind;
  std::int32_t id;           // of the button that told
  std::uint32_t heldMs = 0;  // of a repeat: since the press
  friend bool operator==(const Notice&, const Notice&) = default;
};

// Takes the callbacks of the buttons it listens to and keeps what they tell, in order.
class NoticeLog {
 public:
  void Listen(skin::CPXButtonBase& button);
  std::vector<Notice::Kind> Kinds() const;
  std::size_t Count(Notice::Kind kind) const;
  std::vector<Notice> notices;
};

// A fixed work area for the windows of the skin library while it lives.
class ScopedWorkArea : public skin::WorkAreaProvider {
 public:
  explicit ScopedWorkArea(skin::PxRect area);
  ~ScopedWorkArea() override;
  skin::PxRect GetWorkArea() const override { return area_; }

 private:
  skin::PxRect area_;
};

// Lets posted events (paints, the move a shape change produces) run.
void Settle();
// A mouse move with exactly these buttons and modifiers, delivered to `widget`.
void SendMove(QWidget* widget, QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {});

}  // namespace vxt::test

// Readable QString and QPoint values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QPoint& point, std::ostream* out) { *out << '(' << point.x() << ", " << point.y() << ')'; }
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << '(' << rect.x() << ", " << rect.y() << ' ' << rect.width() << 'x' << rect.height() << ')';
}
