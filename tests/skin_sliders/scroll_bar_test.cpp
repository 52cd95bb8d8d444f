#include <memory>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPainter>
#include <QWheelEvent>

#include "skin/controls/MouseCapture.h"
#include "skin/controls/ScrollBar.h"
#include "skin_sliders/support/SliderTestSupport.h"

namespace vxt::test {
namespace {

using test::Notice;
using test::RegionColor;
using test::SendMouse;

// The test bar is vertical, 12 x 32: caps of 4, track tile of 10, thumb caps of 3, body of 2.
class ScrollBarTest : public ::testing::Test {
 protected:
  ScrollBarTest() {
    bar_.Create(test::kScrollId, &parent_);
    log_.Listen(bar_);
    test::Settle();
  }
  // Draws the bar as its list does: straight onto another surface, here a white canvas.
  QImage PaintOnCanvas(int height = 32) {
    QImage canvas(12, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    bar_.Paint(&painter, 0, 0);
    return canvas;
  }
  void Configure(unsigned count, unsigned page) {
    bar_.SetCount(count);
    bar_.SetPage(page);
    PaintOnCanvas();
  }
  void Wheel(int delta) {
    QWheelEvent wheel(QPointF(5, 5), bar_.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&bar_, &wheel);
  }

  test::OwnerWindow parent_;
  test::NoticeLog log_;
  skin::CPXScrollBar bar_;
};

TEST_F(ScrollBarTest, LayoutFromSettingsAndImage) {
  EXPECT_TRUE(bar_.Vertical());
  EXPECT_EQ(bar_.GetThickness(), 12);
  EXPECT_EQ(bar_.windowTitle(), "CPXScrollBar");
  EXPECT_EQ(bar_.size(), QSize(12, 32));
}

TEST_F(ScrollBarTest, HiddenWhileNothingScrolls) {
  bar_.SetCount(10);
  bar_.SetPage(10);
  bar_.repaint();
  EXPECT_TRUE(bar_.isHidden());
  bar_.SetCount(11);
  PaintOnCanvas();
  EXPECT_FALSE(bar_.isHidden());
  EXPECT_EQ(bar_.ThumbLength(), 10 * 24 / 11);
  SendMouse(&bar_, QEvent::MouseButtonPress, {6, 31}, Qt::LeftButton);
  EXPECT_EQ(bar_.GetPosition(), 1u);
  SendMouse(&bar_, QEvent::MouseButtonRelease, {6, 31}, Qt::NoButton);
  bar_.SetCount(0);
  PaintOnCanvas();
  EXPECT_TRUE(bar_.isHidden());
}

TEST_F(ScrollBarTest, DragsBeyondBothEnds) {
  Configure(20, 5);
  SendMouse(&bar_, QEvent::MouseButtonPress, {6, 16}, Qt::LeftButton);
  EXPECT_EQ(QWidget::mouseGrabber(), &bar_);
  const int pressed = int(bar_.GetPosition());
  SendMouse(&bar_, QEvent::MouseMove, {6, 500}, Qt::LeftButton);
  EXPECT_EQ(bar_.GetPosition(), 15u);
  SendMouse(&bar_, QEvent::MouseMove, {6, -500}, Qt::LeftButton);
  EXPECT_EQ(bar_.GetPosition(), 0u);
  SendMouse(&bar_, QEvent::MouseButtonRelease, {6, -500}, Qt::NoButton);
  EXPECT_EQ(log_.notices,
            (std::vector<Notice>{{Notice::kScroll, pressed}, {Notice::kScroll, 15}, {Notice::kScroll, 0}}));
  EXPECT_EQ(QWidget::mouseGrabber(), &parent_);  // the owner has it back
  skin::PxReleaseCapture();
}

TEST_F(ScrollBarTest, PositionIsLimitedAtTheNextPaint) {
  bar_.SetCount(20);
  bar_.SetPage(5);
  bar_.SetPosition(50);
  EXPECT_EQ(bar_.GetPosition(), 50u);
  PaintOnCanvas();
  EXPECT_EQ(bar_.GetPosition(), 15u);
  // Thumb of 5 * 24 / 20 = 6 pixels at the end of its travel of 19.
  EXPECT_EQ(bar_.ThumbLength(), 6);
  EXPECT_EQ(bar_.Travel(), 19);
  EXPECT_EQ(bar_.ThumbStart(), 4 + 19);
}

TEST_F(ScrollBarTest, WheelMovesOneUnitPerMessage) {
  Configure(20, 5);
  Wheel(120);  // up at the top
  EXPECT_EQ(bar_.GetPosition(), 0u);
  ASSERT_EQ(log_.Kinds(), std::vector<Notice::Kind>{Notice::kScroll});
  Wheel(-360);
  EXPECT_EQ(bar_.GetPosition(), 1u);
  bar_.SetPosition(15);
  Wheel(-120);
  EXPECT_EQ(bar_.GetPosition(), 15u);
  EXPECT_EQ(log_.notices.size(), 3u);
}

// A position given without the pointer (an assistive client's value) stays within the
// scrollable range and is told to the parent as the user's own.
TEST_F(ScrollBarTest, AGivenPositionIsLimitedAndReported) {
  Configure(20, 5);
  EXPECT_EQ(bar_.Scrollable(), 15u);
  for (const auto& [given, kept] : {std::pair{7u, 7u}, std::pair{15u, 15u}, std::pair{40u, 15u}, std::pair{0u, 0u}}) {
    log_.notices.clear();
    bar_.ScrollTo(given);
    EXPECT_EQ(bar_.GetPosition(), kept) << given;
    EXPECT_EQ(log_.Kinds(), std::vector<Notice::Kind>{Notice::kScroll}) << given;
  }
  Configure(3, 5);
  bar_.ScrollTo(2);
  EXPECT_EQ(bar_.GetPosition(), 0u);  // nothing to scroll
}

TEST_F(ScrollBarTest, TrackTilesRunOnePastTheTrack) {
  bar_.SetCount(20);
  bar_.SetPage(1);
  const QImage canvas = PaintOnCanvas(60);
  // T = 32 - 4 - 4 + 1 = 25: whole tiles at 4, 14 and 24, then 5 pixels of one at 34.
  for (int y : {4, 14, 24, 34}) EXPECT_EQ(canvas.pixelColor(0, y), test::TileMarkColor()) << y;
  EXPECT_EQ(canvas.pixelColor(0, 5), RegionColor(1));
  EXPECT_EQ(canvas.pixelColor(0, 33), RegionColor(1));
  EXPECT_EQ(canvas.pixelColor(0, 38), RegionColor(1));
  EXPECT_EQ(canvas.pixelColor(0, 39), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(0, 0), RegionColor(0));
  EXPECT_EQ(canvas.pixelColor(0, 28), RegionColor(2));  // end cap at L - l0
  // The 6-pixel thumb at the top, centred across: start cap, then end cap (no body).
  EXPECT_EQ(canvas.pixelColor(2, 4), RegionColor(3));
  EXPECT_EQ(canvas.pixelColor(9, 6), RegionColor(3));
  EXPECT_EQ(canvas.pixelColor(2, 7), RegionColor(5));
  EXPECT_EQ(canvas.pixelColor(1, 7), RegionColor(1));
  EXPECT_EQ(canvas.pixelColor(5, 10), RegionColor(1));
}

TEST_F(ScrollBarTest, CaptureGoesBackToTheOwner) {
  Configure(20, 5);
  SendMouse(&bar_, QEvent::MouseMove, {6, 10}, Qt::NoButton);
  EXPECT_EQ(QWidget::mouseGrabber(), &bar_);
  SendMouse(&bar_, QEvent::MouseMove, {40, 10}, Qt::NoButton);
  EXPECT_EQ(QWidget::mouseGrabber(), &parent_);
  skin::PxSetCapture(&bar_);
  test::OwnerWindow other;
  skin::PxSetCapture(&other);
  EXPECT_EQ(QWidget::mouseGrabber(), &parent_);
  skin::PxReleaseCapture();
}

}  // namespace
}  // namespace vxt::test
