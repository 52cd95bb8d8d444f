/*
 * Tests how an image is cut into regions and how their shapes serve hit tests and window masks.
 * CutRegions splits the picture at columns filled with the key colour and numbers the strips from
 * the left; a region keeps the bounding rectangle of its other pixels and a shape, holes included,
 * relative to that rectangle's corner. Unlike the Fill calls that draw the pictures, region
 * rectangles exclude their right and bottom edges. Cutting releases the pixels, so an image must
 * be loaded anew before it can be cut again.
 */
#include <gtest/gtest.h>

#include <random>

#include <QApplication>
#include <QWidget>

#include "skin/core/SkinResult.h"
#include "skin/image/Image.h"
#include "skin_core/support/SkinTestSupport.h"
#include "skin_image/support/ImageFiles.h"

namespace vxt::test {
namespace {

using test::Picture;

constexpr skin::COLORREF kKey = 0x00FF00FF;
constexpr skin::COLORREF kInk = 0x00402010;

class Regions : public ::testing::Test {
 protected:
  std::unique_ptr<skin::CPXImage> Loaded(const Picture& picture) {
    const std::string path = folder_.Folder() + "image.bmp";
    test::WriteBytes(path, test::EncodeBmp24(picture));
    auto image = std::make_unique<skin::CPXImage>(folder_.Folder(), folder_.Folder(), "BMP", kKey);
    EXPECT_EQ(image->LoadFile(path), skin::PX_OK);
    return image;
  }
  std::unique_ptr<skin::CPXImage> Cut(const Picture& picture) {
    auto image = Loaded(picture);
    EXPECT_EQ(image->CutRegions(), skin::PX_OK);
    return image;
  }

  test::TempFolder folder_;
  test::LogFixture log_;
};

// Three pictures, separated by single key columns; the last one touches the right edge.
Picture ThreePictures() {
  Picture picture(10, 6, kKey);
  picture.Fill(0, 0, 2, 5, kInk);
  picture.Fill(4, 2, 5, 4, kInk);  // does not touch the top row
  picture.Fill(7, 1, 9, 3, kInk);
  picture.At(1, 3) = kKey;  // a hole in the first picture
  return picture;
}

TEST_F(Regions, PicturesBetweenKeyColumnsBecomeRegionsLeftToRight) {
  const auto image = Cut(ThreePictures());
  ASSERT_EQ(image->GetRegionCount(), 3);
  // Fill(0, 0, 2, 5) covers columns 0 to 2 and rows 0 to 5, which gives the rectangle {0, 0, 3,
  // 6}.
  EXPECT_EQ(image->GetRegionRect(0), (skin::PxRect{0, 0, 3, 6}));
  EXPECT_EQ(image->GetRegionRect(1), (skin::PxRect{4, 2, 6, 5}));
  EXPECT_EQ(image->GetRegionRect(2), (skin::PxRect{7, 1, 10, 4}));
  skin::PxRect size;
  ASSERT_EQ(image->GetRegionSize(1, size), skin::PX_OK);
  EXPECT_EQ(size, (skin::PxRect{0, 0, 2, 3}));
  EXPECT_TRUE(image->Pixels().isNull());
}

TEST_F(Regions, ShapesStartAtTheirRectanglesCornerAndKeepHoles) {
  const auto image = Cut(ThreePictures());
  EXPECT_TRUE(image->HitTest(1, 0, 0, {}));   // picture pixel (4, 2)
  // Region 1 starts at (4, 2), so this is picture pixel (6, 2), in the key column.
  EXPECT_FALSE(image->HitTest(1, 2, 0, {}));  // beyond the strip
  EXPECT_FALSE(image->HitTest(0, 1, 3, {}));  // the hole
  EXPECT_TRUE(image->HitTest(0, 1, 2, {}));
  EXPECT_TRUE(image->HitTest(0, 1, 3, QRegion(1, 3, 1, 1)));  // the extra region counts
  EXPECT_FALSE(image->HitTest(3, 0, 0, {}));
  EXPECT_FALSE(image->HitTest(-1, 0, 0, {}));
}

TEST_F(Regions, ShapeEqualsTheUnionOfEveryColumnsRuns) {
  // The fixed seed and the plain remainder give the same picture on every run; about two pixels in
  // three are ink.
  std::mt19937 random(7);
  Picture picture(37, 23, kKey);
  for (skin::COLORREF& pixel : picture.pixels) pixel = random() % 3 ? kInk : kKey;
  for (int y = 0; y < picture.height; ++y) picture.At(0, y) = kInk;  // one strip
  // Rows 8, 10 and 12 become solid ink and rows 9, 11 and 13 copy row 7, so a pattern comes back
  // after a different row. The solid rows also put ink in every column, which keeps the picture
  // one strip.
  for (int y = 8; y < 14; ++y) {
    for (int x = 0; x < picture.width; ++x) picture.At(x, y) = y % 2 ? picture.At(x, 7) : kInk;  // repeated rows
  }
  const auto image = Cut(picture);
  ASSERT_EQ(image->GetRegionCount(), 1);
  QRegion expected;
  for (int x = 0; x < picture.width; ++x) {
    for (int y = 0; y < picture.height; ++y) {
      if (picture.At(x, y) != kKey) expected += QRect(x, y, 1, 1);
    }
  }
  const skin::PxRect rect = image->GetRegionRect(0);
  // Region shapes start at their rectangle's corner, so the reference built pixel by pixel moves
  // there too; an empty xored() then means that the two are equal.
  expected.translate(-rect.left, -rect.top);
  EXPECT_TRUE(image->GetRegionShape(0).xored(expected).isEmpty());
}

TEST_F(Regions, CuttingFailures) {
  auto blank = Loaded(Picture(5, 4, kKey));
  EXPECT_EQ(blank->CutRegions(), skin::PX_E_EMPTY_IMAGE);
  EXPECT_EQ(blank->GetRegionCount(), 0);

  auto once = Cut(ThreePictures());
  EXPECT_EQ(once->CutRegions(), skin::PX_E_NO_PIXELS);  // the pixels are gone after cutting
  skin::PxRect rect{1, 1, 1, 1};
  // Three regions have the indices 0 to 2, so 3 is the first bad one. GetRegionSize reports it,
  // while GetRegionRect has no result code and answers with a default rectangle.
  EXPECT_EQ(once->GetRegionSize(3, rect), skin::PX_E_BAD_INDEX);
  EXPECT_EQ(once->GetRegionRect(7), skin::PxRect{});
}

TEST_F(Regions, MaximumRegionSizeTakesWidthAndHeightSeparately) {
  Picture picture(41, 40, kKey);
  picture.Fill(0, 0, 9, 39, kInk);    // 10 x 40
  picture.Fill(11, 5, 40, 24, kInk);  // 30 x 20
  const auto image = Cut(picture);
  skin::PxSize size;
  EXPECT_EQ(image->GetMaxRegionSize(size), skin::PX_OK);
  // The width comes from the second region and the height from the first; neither is 30 x 40
  // itself.
  EXPECT_EQ(size, (skin::PxSize{30, 40}));
}

TEST_F(Regions, WindowShapeIsTheRegionJoinedWithTheExtraRegion) {
  // QApplication needs argc and argv for as long as it lives, so they are static like the
  // application itself. The platform has to be set before it is created, as that is when Qt picks
  // one.
  static int argc = 1;
  static char name[] = "regions_test";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);

  const auto image = Cut(ThreePictures());
  QWidget window;
  window.resize(20, 20);
  const QRegion extra(10, 0, 4, 2);
  ASSERT_EQ(image->SetWindowShape(&window, 2, extra), skin::PX_OK);
  // Region 2 is 3 x 3 and is placed at the window's corner, not at its place in the picture, (7,
  // 1).
  EXPECT_TRUE(window.mask().xored(QRegion(0, 0, 3, 3).united(extra)).isEmpty());
  EXPECT_EQ(image->SetWindowShape(&window, 3, {}), skin::PX_E_BAD_INDEX);
  EXPECT_EQ(image->SetWindowShape(nullptr, 0, {}), skin::PX_E_WINDOW_SHAPE);
}

// The budgets end exactly at their limits: a checkerboard of the key and ink whose rows
// hold 1024 runs needs 1,048,576 rectangles over 1024 rows, one more run per row is too
// many; a positioning image may hold 65,536 colours, not one more. Refused images keep
// neither regions, positions nor pixels.
TEST_F(Regions, ShapeAndColourBudgetsEndAtTheirLimits) {
  struct Case {
    int width;
    int height;
    bool positioning;
    skin::PxResult result;
  };
  // A row of 2048 alternating pixels has 1024 runs, and 1024 * 1024 = 1,048,576; a row of 2050 has
  // 1025, or 1,049,600 in all. 256 x 256 gives 65,536 colours and 257 x 256 gives 65,792.
  const Case cases[] = {
      {2048, 1024, false, skin::PX_OK},
      {2050, 1024, false, skin::PX_E_RESOURCE},
      {256, 256, true, skin::PX_OK},
      {257, 256, true, skin::PX_E_RESOURCE},
  };
  for (const Case& c : cases) {
    Picture picture(c.width, c.height, kKey);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Numbering the pixels gives each its own colour. The highest number, 65,791 or 0x100FF,
        // stays below the key colour, so no pixel is taken for a separator.
        if (c.positioning)
          picture.At(x, y) = skin::COLORREF(y * c.width + x);
        else if ((x + y) % 2 == 0)
          picture.At(x, y) = kInk;
      }
    }
    const auto image = Loaded(picture);
    const skin::PxResult result = c.positioning ? image->ComputePositions(false, 0) : image->CutRegions();
    EXPECT_EQ(result, c.result) << c.width << " x " << c.height;
    // Every column of the checkerboard holds ink, so a successful cut gives one region.
    EXPECT_EQ(image->GetRegionCount(), !c.positioning && c.result == skin::PX_OK ? 1 : 0) << c.width;
    skin::PxRect rect;
    const skin::PxResult lastColour = image->GetPositionRect(skin::COLORREF(c.width * c.height - 1), rect);
    EXPECT_EQ(lastColour, c.positioning && c.result == skin::PX_OK ? skin::PX_OK : skin::PX_E_COLOR_NOT_FOUND)
        << c.width;
    EXPECT_TRUE(image->Pixels().isNull()) << c.width;
  }
}

}  // namespace
}  // namespace vxt::test
