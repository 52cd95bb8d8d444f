/*
 * Tests the numbered palettes of a CPXPaletteSet: 1, 2 and 4 start as a generated colour cube, 3
 * as a grey ramp. A loaded default bitmap replaces palette 2 and a loaded skin bitmap palette 4;
 * mode 0 then selects 4 if it was loaded, else 2, else 1. The last test covers the registry, which
 * shares one reference-counted set per folder name, with case significant.
 */
#include <gtest/gtest.h>

#include "skin/core/SkinResult.h"
#include "skin/image/Image.h"
#include "skin/image/PaletteSet.h"
#include "skin_core/support/SkinTestSupport.h"
#include "skin_image/support/ImageFiles.h"

namespace vxt::test {
namespace {

// An 8-bit palette bitmap whose table entry i is (i, 255 - i, 7).
std::string PaletteBitmap() {
  std::vector<skin::COLORREF> table;
  for (unsigned i = 0; i < 256; ++i) table.push_back(i | (255 - i) << 8 | 7u << 16);
  return test::EncodeBmpRaw(1, 1, 8, 0, table, std::string(4, '\0'));
}

TEST(PaletteSet, GeneratesCubeAndGreyPalettes) {
  skin::CPXPaletteSet set("/skin/");
  for (const int palette : {1, 2, 4}) {
    // 0xB7 splits into 101, 101 and 11 from the top: the low two bits, 3, give red in steps of 64,
    // or 192, and the two groups of three bits, both 5, give green and blue in steps of 32, or
    // 160.
    const skin::PaletteEntry& entry = set.Data(palette).entries[0xB7];  // 10 110 111
    EXPECT_EQ(set.Data(palette).version, 0x300);
    EXPECT_EQ(entry.red, 3 * 64);
    EXPECT_EQ(entry.green, 5 * 32);
    EXPECT_EQ(entry.blue, 5 * 32);
  }
  EXPECT_EQ(set.Data(3).entries[77].green, 77);
  EXPECT_EQ(set.ColorTable(3).at(77), qRgb(77, 77, 77));
}

TEST(PaletteSet, ModeZeroPrefersTheSkinPaletteThenTheDefault) {
  test::TempFolder folder;
  test::WriteBytes(folder.Folder() + "def256c.bmp", PaletteBitmap());

  skin::CPXPaletteSet neither(folder.Folder());
  // The bitmap lies in the folder, but only a load call brings it in, so mode 0 falls back to
  // palette 1.
  EXPECT_EQ(neither.SelectPalette(0), skin::PX_OK);
  EXPECT_EQ(neither.SelectedPalette(), 1);

  skin::CPXPaletteSet defaultOnly(folder.Folder());
  ASSERT_EQ(defaultOnly.LoadDefaultPalette(folder.Folder() + "def256c.bmp"), skin::PX_OK);
  EXPECT_EQ(defaultOnly.LoadSkinPalette("missing.bmp"), 2u);
  defaultOnly.SelectPalette(0);
  EXPECT_EQ(defaultOnly.SelectedPalette(), 2);
  EXPECT_EQ(defaultOnly.Data(2).entries[10].green, 245);
  EXPECT_EQ(defaultOnly.ColorTable(2).at(10), qRgb(10, 245, 7));

  skin::CPXPaletteSet both(folder.Folder());
  ASSERT_EQ(both.LoadDefaultPalette(folder.Folder() + "def256c.bmp"), skin::PX_OK);
  // The skin's palette is named relative to the set's folder, the default one by its full path.
  ASSERT_EQ(both.LoadSkinPalette("def256c.bmp"), skin::PX_OK);
  both.SelectPalette(0);
  EXPECT_EQ(both.SelectedPalette(), 4);
  for (const unsigned mode : {1u, 2u, 3u, 4u}) {
    both.SelectPalette(mode);
    EXPECT_EQ(both.SelectedPalette(), int(mode));
  }
  both.SelectPalette(9);
  EXPECT_EQ(both.SelectedPalette(), 1);
}

TEST(PaletteSet, OnlyEightBitBitmapsGivePalettes) {
  test::TempFolder folder;
  test::WriteBytes(folder.Folder() + "true.bmp", test::EncodeBmp24(test::Picture(2, 2, 0x123456)));
  skin::CPXPaletteSet set(folder.Folder());
  EXPECT_EQ(set.LoadSkinPalette("true.bmp"), skin::PX_E_IMAGE_LOAD);
  EXPECT_FALSE(set.SkinPaletteLoaded());
  // Entry 5 is 000 001 01 in binary, so red is 1 * 64; the failed load left palette 4 as
  // generated.
  EXPECT_EQ(set.Data(4).entries[5].red, 64);  // still the cube
}

TEST(PaletteSet, RegistrySharesOneSetPerFolder) {
  skin::CPXPaletteSet* first = skin::AcquirePaletteSet("/a/");
  skin::CPXPaletteSet* again = skin::AcquirePaletteSet("/a/");
  skin::CPXPaletteSet* other = skin::AcquirePaletteSet("/A/");
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  {
    // Images hold a reference to their folder's set.
    test::LogFixture log;
    skin::CPXImage image("/a/", "/d/", "BMP", 0xFF00FF);
    EXPECT_EQ(image.PaletteSet(), first);
  }
  skin::ReleasePaletteSet(again);
  skin::ReleasePaletteSet(other);
  // Two references were acquired and one released, and this call adds one, so two releases remain
  // to balance them.
  EXPECT_EQ(skin::AcquirePaletteSet("/a/"), first);  // one reference was still held
  skin::ReleasePaletteSet(first);
  skin::ReleasePaletteSet(first);
}

}  // namespace
}  // namespace vxt::test
