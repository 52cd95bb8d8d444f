/*
 * Checks pixel by pixel how the skin painter copies image regions to a target, and how it handles
 * its tooltip and the shared transparent colour. The fixture writes a two-region picture to a
 * temporary folder, loads it and cuts it into regions; the drawing tests hand that image to
 * painter_ and read the target back. A QPainter on the target is ended, by its scope or by end(),
 * before pixels are read. The tooltip and colour tests need no picture and stand outside the
 * fixture.
 */
#include <memory>

#include <gtest/gtest.h>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include "skin/controls/SkinPainter.h"
#include "skin/controls/SkinTooltip.h"
#include "skin/image/Image.h"
#include "skin/manager/SkinManager.h"
#include "skin_controls/support/ControlsTestSupport.h"

namespace vxt::test {
namespace {

// Alpha is FF because pixel() reports it so for an RGB32 image. Blue is 0x30 here and 7 throughout
// the gradient, so no drawn pixel can pass for background.
constexpr QRgb kBackground = 0xFF102030;

// Region 0: a 5 x 20 block; region 1: a 30 x 20 gradient at source left 6, every pixel
// different, so a wrong source or destination offset shows.
QRgb Gradient(int x, int y) { return qRgb(3 * x, 5 * y, 7); }

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The strip is 5 + 1 + 30 = 36 pixels wide; the one key column at x = 5 is what puts region 1
    // at 6.
    QImage picture = test::StripImage({QSize(5, 20), QSize(30, 20)});
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 30; ++x) picture.setPixel(6 + x, y, Gradient(x, y));
    }
    folder_ = dir_.path().toStdString() + "/";
    ASSERT_TRUE(picture.save(QString::fromStdString(folder_ + "grad.bmp"), "BMP"));
    image_ = std::make_unique<skin::CPXImage>(folder_, folder_, "bmp", 0x00FF00FF);
    ASSERT_EQ(image_->Load("grad", true), skin::PX_OK);
    ASSERT_EQ(image_->CutRegions(), skin::PX_OK);
    ASSERT_EQ(image_->GetRegionCount(), 2);
    target_.fill(kBackground);
  }

  QTemporaryDir dir_;
  std::string folder_;
  std::unique_ptr<skin::CPXImage> image_;
  QImage target_{60, 40, QImage::Format_RGB32};
  QWidget owner_;
  // Declared last, so it is destroyed before the image and the widget whose pointers it is given.
  skin::CPXSkinPainter painter_;
};

TEST_F(PainterTest, RefusesMissingInputsAndIndexAtTheCount) {
  QPainter target(&target_);
  EXPECT_EQ(painter_.DrawRegion(&target, &owner_, 0, false), skin::PX_E_NOT_FOUND);  // no image
  painter_.SetImage(image_.get());
  EXPECT_EQ(painter_.DrawRegion(nullptr, &owner_, 0, false), skin::PX_E_NOT_FOUND);
  EXPECT_EQ(painter_.DrawRegion(&target, nullptr, 0, false), skin::PX_E_NOT_FOUND);
  // With two regions, 2 is the first index past the end.
  EXPECT_EQ(painter_.DrawRegion(&target, &owner_, 2, false), skin::PX_E_BAD_INDEX);
  EXPECT_EQ(painter_.DrawRegionPart(&target, &owner_, 2, 0, 0, 1, 1, true), skin::PX_E_BAD_INDEX);
  EXPECT_EQ(painter_.DrawRegion(&target, &owner_, -1, false), skin::PX_E_BAD_INDEX);
  target.end();
  // A refused call must also leave the target untouched, not just return its code.
  for (int y = 0; y < target_.height(); ++y) {
    for (int x = 0; x < target_.width(); ++x) ASSERT_EQ(target_.pixel(x, y), kBackground);
  }
}

TEST_F(PainterTest, PartIsCopiedFromItsPlaceInTheRegionShiftedByTheOffset) {
  painter_.SetImage(image_.get());
  painter_.SetDrawOffset(10, 5);
  {
    QPainter target(&target_);
    // The part runs from (2, 3) up to but not including (12, 13). It lands at its own place in the
    // region plus the offset, (2 + 10, 3 + 5) = (12, 8), so target pixel (12, 8) must be
    // Gradient(2, 3).
    ASSERT_EQ(painter_.DrawRegionPart(&target, &owner_, 1, 2, 3, 12, 13, false), skin::PX_OK);
  }
  for (int y = 0; y < target_.height(); ++y) {
    for (int x = 0; x < target_.width(); ++x) {
      const bool inside = x >= 12 && x < 22 && y >= 8 && y < 18;
      const QRgb expected = inside ? Gradient(x - 10, y - 5) : kBackground;
      ASSERT_EQ(target_.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(PainterTest, KeyedBlitWithoutKeyPixelsEqualsOpaqueBlit) {
  painter_.SetImage(image_.get());
  painter_.SetDrawOffset(4, 6);
  // Copied before either draw, so that both blits start from the same background.
  QImage opaque = target_.copy();
  {
    QPainter target(&opaque);
    ASSERT_EQ(painter_.DrawRegion(&target, &owner_, 1, false), skin::PX_OK);
  }
  {
    QPainter target(&target_);
    ASSERT_EQ(painter_.DrawRegion(&target, &owner_, 1, true), skin::PX_OK);
  }
  EXPECT_EQ(target_, opaque);
  // Two draws that did nothing would also give equal images; this pixel shows that the region
  // arrived, with the offset added.
  EXPECT_EQ(target_.pixel(4 + 7, 6 + 9), Gradient(7, 9));
}

TEST_F(PainterTest, KeyedBlitKeepsTheBackgroundExactlyUnderKeyPixels) {
  QImage keyed = test::StripImage({QSize(4, 1)});
  keyed.setPixel(1, 0, 0xFFFF00FF);  // the key
  keyed.setPixel(2, 0, 0xFFFF00FE);  // one step from the key: drawn
  // Key pixels get alpha 0 and the others keep their colour at alpha 255, so painting the copy
  // leaves what lies under the key as it was.
  const QImage copy = skin::KeyedCopy(keyed, QRect(0, 0, 4, 1), skin::CPXSkinPainter::kDefaultTransparentColor);
  EXPECT_EQ(qAlpha(copy.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(copy.pixel(1, 0)), 0);
  EXPECT_EQ(copy.pixel(2, 0), 0xFFFF00FEu);
}

TEST_F(PainterTest, BufferedDrawingReachesTheTargetOnlyAtTheEnd) {
  painter_.SetImage(image_.get());
  painter_.SetDrawOffset(0, 0);
  painter_.SetBufferRect(0, 0, 40, 25);
  QPainter target(&target_);
  ASSERT_EQ(painter_.BeginBuffer(&target), skin::PX_OK);
  ASSERT_NE(painter_.MemoryDC(), nullptr);
  // Although the target is passed, the region goes to the buffer while buffering is on.
  painter_.DrawRegion(&target, &owner_, 1, false);
  // Ended so that target_ can be read halfway, then begun again because EndBuffer does the actual
  // copy.
  target.end();
  EXPECT_EQ(target_.pixel(3, 3), kBackground);
  target.begin(&target_);
  ASSERT_EQ(painter_.EndBuffer(&target), skin::PX_OK);
  target.end();
  EXPECT_FALSE(painter_.Buffering());
  EXPECT_EQ(target_.pixel(3, 3), Gradient(3, 3));
  EXPECT_EQ(target_.pixel(35, 22), qRgb(0, 0, 0));  // buffer outside the region: black
  EXPECT_EQ(target_.pixel(45, 30), kBackground);    // beyond the buffer: untouched
}

TEST_F(PainterTest, HighDensityTargetsScaleEachPixelToAWholeBlock) {
  painter_.SetImage(image_.get());
  // 120 x 80 device pixels at a ratio of 2 are 60 x 40 in the painter's coordinates.
  QImage dense(120, 80, QImage::Format_RGB32);
  dense.setDevicePixelRatio(2);
  dense.fill(kBackground);
  {
    QPainter target(&dense);
    ASSERT_EQ(painter_.DrawRegion(&target, &owner_, 1, true), skin::PX_OK);
  }
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      // The values 0 to 3 of d stand for the offsets (0,0), (1,0), (0,1) and (1,1) in a block.
      // Smooth scaling would blend neighbouring pixels and fail here.
      for (int d = 0; d < 4; ++d) ASSERT_EQ(dense.pixel(2 * x + d % 2, 2 * y + d / 2), Gradient(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(dense.pixel(60, 0), kBackground);
}

TEST(PainterTooltip, SecondAddReplacesTextAndDelaysOfTheSameTooltip) {
  QWidget owner;
  skin::CPXSkinPainter painter;
  EXPECT_EQ(painter.ActivateTooltip(true), skin::PX_E_NO_TOOLTIP);
  EXPECT_EQ(painter.SetTooltipText("x"), skin::PX_E_NO_TOOLTIP);
  ASSERT_EQ(painter.AddTooltip(&owner, "first", 400), skin::PX_OK);
  skin::CPXTooltip* tooltip = painter.Tooltip();
  ASSERT_NE(tooltip, nullptr);
  // Switched off first, so that TooltipActive() below proves the second AddTooltip turns it on
  // again.
  painter.ActivateTooltip(false);
  EXPECT_EQ(painter.AddTooltip(&owner, "second", 250), skin::CPXSkinPainter::PX_W_TOOLTIP_REPLACED);
  EXPECT_EQ(painter.Tooltip(), tooltip);
  EXPECT_EQ(tooltip->Text(), "second");
  EXPECT_EQ(tooltip->InitialDelay(), 250);
  // The one delay argument sets both the initial and the reshow delay; the auto-pop delay does not
  // follow it.
  EXPECT_EQ(tooltip->ReshowDelay(), 250);
  EXPECT_EQ(tooltip->AutoPopDelay(), 15000);
  EXPECT_TRUE(painter.TooltipActive());
  EXPECT_EQ(owner.findChildren<skin::CPXTooltip*>().size(), 1);
}

TEST(PainterTransparentColor, RefreshTakesTheCurrentSkinsColour) {
  // The colour is static and so shared by all painters. A value unlike the skin's makes the
  // refresh visible, and the test ends with the skin's FF00FF in place again.
  skin::CPXSkinPainter::SetTransparentColor(0x00123456);
  skin::CPXSkinPainter painter;
  painter.RefreshTransparentColor();  // no manager: unchanged
  EXPECT_EQ(skin::CPXSkinPainter::TransparentColor(), 0x00123456u);
  painter.SetSkinManager(skin::AcquireSkinManager());
  painter.RefreshTransparentColor();
  EXPECT_EQ(skin::CPXSkinPainter::TransparentColor(), 0x00FF00FFu);
}

}  // namespace
}  // namespace vxt::test
