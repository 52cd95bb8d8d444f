/*
 * Tests how coloured areas of an image become control rectangles. ComputePositions treats columns
 * filled with the key colour as separators; GetPositionRect then gives a colour's bounding box,
 * with x counted from the start of its strip and y from the top of the image. Right and bottom are
 * inclusive, so a single pixel has equal edges. Computing releases the pixels and the bitmap, so a
 * second call without a new load fails.
 */
#include <gtest/gtest.h>

#include "skin/core/SkinResult.h"
#include "skin/image/Image.h"
#include "skin_core/support/SkinTestSupport.h"
#include "skin_image/support/ImageFiles.h"

namespace vxt::test {
namespace {

using test::Picture;

constexpr skin::COLORREF kKey = 0x00FF00FF;
constexpr skin::COLORREF kPage = 0x00808080;
constexpr skin::COLORREF kOptimization = 0x00FE00FE;

class Positions : public ::testing::Test {
 protected:
  // The checks use EXPECT because ASSERT needs a function that returns void; a failed load still
  // hands back an image.
  std::unique_ptr<skin::CPXImage> Positioned(const Picture& picture, bool useOptimization) {
    const std::string path = folder_.Folder() + "pos.bmp";
    test::WriteBytes(path, test::EncodeBmp24(picture));
    auto image = std::make_unique<skin::CPXImage>(folder_.Folder(), folder_.Folder(), "BMP", kKey);
    EXPECT_EQ(image->LoadFile(path), skin::PX_OK);
    EXPECT_EQ(image->ComputePositions(useOptimization, kOptimization), skin::PX_OK);
    return image;
  }

  test::TempFolder folder_;
  test::LogFixture log_;
};

// Two pages, 0..199 and 201..419, separated by the key column 200.
Picture TwoPages() {
  Picture picture(420, 60, kKey);
  picture.Fill(0, 0, 199, 59, kPage);
  picture.Fill(201, 0, 419, 59, kPage);
  return picture;
}

TEST_F(Positions, RectanglesAreMeasuredFromTheirPagesStrip) {
  Picture picture = TwoPages();
  picture.Fill(211, 30, 250, 39, 0x000000FF);
  picture.Fill(5, 7, 24, 9, 0x0000FF00);
  picture.At(300, 44) = 0x00FF0000;
  const auto image = Positioned(picture, false);
  skin::PxRect rect;
  // The second page starts at column 201, so columns 211 to 250 become 10 to 49, and the pixel at
  // 300 below becomes 99. Rows stay as they are.
  ASSERT_EQ(image->GetPositionRect(0x000000FF, rect), skin::PX_OK);
  EXPECT_EQ(rect, (skin::PxRect{10, 30, 49, 39}));
  ASSERT_EQ(image->GetPositionRect(0x0000FF00, rect), skin::PX_OK);
  EXPECT_EQ(rect, (skin::PxRect{5, 7, 24, 9}));
  ASSERT_EQ(image->GetPositionRect(0x00FF0000, rect), skin::PX_OK);
  EXPECT_EQ(rect, (skin::PxRect{99, 44, 99, 44}));  // a single pixel
  EXPECT_EQ(image->GetPositionRect(0x00123456, rect), skin::PX_E_COLOR_NOT_FOUND);
  EXPECT_EQ(image->GetPositionRect(kKey, rect), skin::PX_E_COLOR_NOT_FOUND);
  EXPECT_TRUE(image->Pixels().isNull());
  EXPECT_TRUE(image->GetBitmap().isNull());
}

TEST_F(Positions, OptimizationColumnsAreSkippedEntirely) {
  Picture picture = TwoPages();
  // The marker stands in the top row: with optimization on, column 50 is left out as a whole, the
  // marker and the colour at row 20 alike.
  picture.At(50, 0) = kOptimization;
  picture.At(50, 20) = 0x000000FF;    // a control colour lower in the marked column
  picture.Fill(60, 0, 60, 59, kKey);  // an empty column after it still starts a strip
  picture.At(70, 5) = 0x0000FF00;
  const auto skipped = Positioned(picture, true);
  skin::PxRect rect;
  EXPECT_EQ(skipped->GetPositionRect(0x000000FF, rect), skin::PX_E_COLOR_NOT_FOUND);
  EXPECT_EQ(skipped->GetPositionRect(kOptimization, rect), skin::PX_E_COLOR_NOT_FOUND);
  ASSERT_EQ(skipped->GetPositionRect(0x0000FF00, rect), skin::PX_OK);
  // The strip starts behind key column 60, at 61, so x = 70 becomes 9.
  EXPECT_EQ(rect.left, 9);

  const auto scanned = Positioned(picture, false);
  // With optimization off, the marked column is scanned like the others, and its strip starts at
  // 0.
  ASSERT_EQ(scanned->GetPositionRect(0x000000FF, rect), skin::PX_OK);
  EXPECT_EQ(rect, (skin::PxRect{50, 20, 50, 20}));
}

TEST_F(Positions, NeedsThePixels) {
  const std::string path = folder_.Folder() + "pos.bmp";
  test::WriteBytes(path, test::EncodeBmp24(TwoPages()));
  skin::CPXImage image(folder_.Folder(), folder_.Folder(), "BMP", kKey);
  ASSERT_EQ(image.LoadFile(path), skin::PX_OK);
  ASSERT_EQ(image.ComputePositions(false, kOptimization), skin::PX_OK);
  EXPECT_EQ(image.ComputePositions(false, kOptimization), skin::PX_E_NO_PIXELS);
}

}  // namespace
}  // namespace vxt::test
