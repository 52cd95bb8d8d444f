/*
 * Checks the text label by counting pixels in grabs of its parent window, and the rules for
 * looking up a script font. The label paints over what the parent shows, so the empty area is
 * grabbed first and later states are compared with its colour. Settle() follows each change so
 * that the repaint has run before the next grab. The ids, font name and colours belong to the test
 * skin, which is loaded before the tests run.
 */
#include <gtest/gtest.h>

#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/ShadeColor.h"
#include "skin/controls/SkinFont.h"
#include "skin/controls/Static.h"
#include "skin/manager/SkinManager.h"
#include "skin_controls/support/ControlsTestSupport.h"

namespace vxt::test {
namespace {

int PixelsUnlike(const QImage& image, QRgb background) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != background;
  }
  return count;
}

TEST(StaticTest, TextIsDrawnOverTheParentAndClearingItShowsTheParentAgain) {
  test::OwnerWindow parent;
  skin::CPXStatic label;
  ASSERT_EQ(label.Create(test::kStaticId, &parent, test::kFontName,
                         skin::DT_LEFT | skin::DT_VCENTER | skin::DT_SINGLELINE, 30, 2),
            skin::PX_OK);
  EXPECT_EQ(label.geometry(), QRect(10, 150, 100, 20));
  EXPECT_TRUE(label.isEnabled());
  EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(label.TextColor(), test::kFontColor);
  test::Settle();
  // copy() counts image pixels and geometry() widget units; the two agree at a device pixel ratio
  // of 1.
  const QImage empty = parent.grab().toImage().copy(label.geometry());
  const QRgb background = empty.pixel(0, 0);
  EXPECT_EQ(PixelsUnlike(empty, background), 0);

  label.SetText("-12 dB");
  test::Settle();
  EXPECT_GT(PixelsUnlike(parent.grab().toImage().copy(label.geometry()), background), 20);
  // Disabled (the console away), the text takes the shaded colour, as a button's caption does.
  const auto colourOf = [](skin::COLORREF c) {
    // A COLORREF keeps red in its lowest byte: 0x00E0C0A0 is red A0, green C0, blue E0, the
    // script's 0xA0C0E0.
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  };
  const auto pixelsOf = [&](QRgb colour) {
    // In RGB32, pixel() returns alpha FF, as qRgb does, so whole values can be compared.
    const QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(label.geometry());
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
    }
    return count;
  };
  // The 30 and 2 must match those given to Create. If shading left the colour unchanged, the
  // counts below would prove nothing, hence the assertion.
  const QRgb shaded = colourOf(skin::ShadeColor(test::kFontColor, 30, 2));
  ASSERT_NE(shaded, colourOf(test::kFontColor));
  EXPECT_GT(pixelsOf(colourOf(test::kFontColor)), 0);
  EXPECT_EQ(pixelsOf(shaded), 0);
  label.setEnabled(false);
  test::Settle();
  EXPECT_EQ(pixelsOf(colourOf(test::kFontColor)), 0);
  EXPECT_GT(pixelsOf(shaded), 0);
  label.SetText("");
  test::Settle();
  EXPECT_EQ(PixelsUnlike(parent.grab().toImage().copy(label.geometry()), background), 0);
  EXPECT_EQ(label.KeptRect(), QRect(10, 150, 100, 20));
}

TEST(SkinFontTest, LookupRules) {
  skin::CPXSkinManager* manager = skin::AcquireSkinManager();
  skin::SkinFontCopy copy;
  copy.font = QFont(QStringLiteral("Serif"));
  copy.color = 0x123456;
  EXPECT_EQ(skin::LoadSkinFont(manager, "", copy), skin::PX_OK);
  EXPECT_EQ(skin::LoadSkinFont(manager, "noSuchFont", copy), skin::PX_E_NOT_FOUND);
  EXPECT_EQ(skin::LoadSkinFont(nullptr, test::kFontName, copy), skin::PX_E_NOT_FOUND);
  // None of the three calls above may touch the copy: the empty name succeeds and keeps the
  // caller's font, the other two fail.
  EXPECT_EQ(copy.color, 0x123456u);
  EXPECT_EQ(copy.font.family(), QStringLiteral("Serif"));

  ASSERT_EQ(skin::LoadSkinFont(manager, "TESTFONT", copy), skin::PX_OK);  // script names ignore case
  EXPECT_EQ(copy.color, test::kFontColor);
  // family() returns the name that was asked for, not the font Qt finally draws with.
  EXPECT_EQ(copy.font.family(), QStringLiteral("DejaVu Sans"));
  // FontType counts tenths of a point: 90 in the script gives 9.0.
  EXPECT_DOUBLE_EQ(copy.font.pointSizeF(), 9.0);
  EXPECT_FALSE(copy.font.styleStrategy() & QFont::NoAntialias);
  skin::SkinFontCopy plain;
  ASSERT_EQ(skin::LoadSkinFont(manager, test::kFontName, plain, true), skin::PX_OK);
  EXPECT_TRUE(plain.font.styleStrategy() & QFont::NoAntialias);
  manager->Release();
}

}  // namespace
}  // namespace vxt::test
