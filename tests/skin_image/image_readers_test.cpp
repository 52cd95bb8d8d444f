/*
 * Tests the path from image file bytes to pixels and screen bitmaps. The BMP and SKFF readers fill
 * a QImage and a pixel store from a byte string and return 0 or an error code; CPXImage picks the
 * reader by file extension and turns failures into a result and, for some of them, a log entry;
 * MakeScreenBitmap converts a store to a screen depth. Inputs are built in memory, mostly from a
 * Picture whose colours are COLORREFs with red in the low byte, and the tests of CPXImage also
 * write them to the temporary folder.
 */
#include <gtest/gtest.h>

#include "skin/core/SkinResult.h"
#include "skin/image/BmpReader.h"
#include "skin/image/DrawableBitmap.h"
#include "skin/image/Image.h"
#include "skin/image/SkffReader.h"
#include "skin_core/support/SkinTestSupport.h"
#include "skin_image/support/ImageFiles.h"

namespace vxt::test {
namespace {

using test::EncodeBmp24;
using test::EncodeBmp8;
using test::EncodeBmpRaw;
using test::EncodeSkff;
using test::Picture;

constexpr skin::COLORREF kMagenta = 0x00FF00FF;

// A picture whose every pixel differs, so a misplaced row or column shows.
Picture Gradient(int width, int height) {
  // Red grows with x and green with y: pixel (2, 1) gets red 0x21, green 0x22 and blue 0x33, or
  // 0x332221. A channel must stay within its byte, so a picture may be at most 16 wide and 8 high.
  Picture picture(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      picture.At(x, y) = skin::COLORREF(0x10 * x + 1) | skin::COLORREF(0x20 * y + 2) << 8 | 0x330000;
  }
  return picture;
}

void ExpectPixels(const Picture& picture, const skin::PixelStore& pixels) {
  // Format and size are checked first, as the loop reads raw rows. ASSERT_EQ leaves only this
  // helper, so a mismatch here does not end the calling test.
  ASSERT_EQ(pixels.format(), QImage::Format_RGB32);
  ASSERT_EQ(pixels.size(), QSize(picture.width, picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      EXPECT_EQ(skin::ColorOfStored(skin::StoredRow(pixels, y)[x]), picture.At(x, y)) << x << "," << y;
    }
  }
}

// A store of one row holding `colors`.
skin::PixelStore Row(const std::vector<skin::COLORREF>& colors) {
  skin::PixelStore pixels(static_cast<int>(colors.size()), 1, QImage::Format_RGB32);
  for (std::size_t x = 0; x < colors.size(); ++x) pixels.setPixel(static_cast<int>(x), 0, skin::StoredColor(colors[x]));
  return pixels;
}

class ImageReaders : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_.Folder() + name;
    test::WriteBytes(path, bytes);
    return path;
  }
  std::vector<std::int32_t> Codes() const { return log_.Codes(); }

  test::TempFolder folder_;
  test::LogFixture log_;
};

TEST_F(ImageReaders, BitmapRowsOfEveryPaddingReadInStorageOrder) {
  // Rows are padded to a multiple of 4 bytes, and these widths bring every padding from 0 to 3. At
  // 24 bits they need 1, 2, 3, 0 and 1 bytes, at 8 bits 3, 2, 1, 0 and 3.
  for (const int width : {1, 2, 3, 4, 5}) {
    Picture picture = Gradient(width, 3);
    for (const bool eightBit : {false, true}) {
      QImage bitmap;
      skin::PixelStore pixels;
      const std::string bytes = eightBit ? EncodeBmp8(picture) : EncodeBmp24(picture);
      ASSERT_EQ(skin::CPXBmpReader().ReadData(bytes, bitmap, pixels), 0u) << width;
      ExpectPixels(picture, pixels);
      EXPECT_EQ(bitmap.constBits(), pixels.constBits());  // one buffer for both
      ASSERT_EQ(bitmap.size(), QSize(width, 3));
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
          const skin::COLORREF c = picture.At(x, y);
          EXPECT_EQ(bitmap.pixel(x, y), qRgb(c & 0xFF, (c >> 8) & 0xFF, c >> 16)) << width << ": " << x << "," << y;
        }
      }
    }
  }
}

// The last colour byte in the file, 0x30, is red, while the COLORREF 0x00102030 holds blue on top
// and red at the bottom. The string is given its length because the padding is a zero byte, at
// which a plain literal would end.
TEST_F(ImageReaders, BitmapPixelBytesAreBlueGreenRed) {
  // One 24-bit pixel stored as 0x10, 0x20, 0x30 (blue, green, red), padded to 4 bytes.
  const std::string bytes = EncodeBmpRaw(1, 1, 24, 0, {}, std::string("\x10\x20\x30\x00", 4));
  QImage bitmap;
  skin::PixelStore pixels;
  ASSERT_EQ(skin::CPXBmpReader().ReadData(bytes, bitmap, pixels), 0u);
  EXPECT_EQ(pixels, Row({0x00102030}));
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
}

TEST_F(ImageReaders, BitmapOfAnotherDepthLoadsWithAnEmptyPixelStore) {
  // 2 x 1 pixels at 16 bits (5-5-5): white and black.
  const std::string bytes = EncodeBmpRaw(2, 1, 16, 0, {}, std::string("\xFF\x7F\x00\x00", 4));
  QImage bitmap;
  skin::PixelStore pixels;
  ASSERT_EQ(skin::CPXBmpReader().ReadData(bytes, bitmap, pixels), 0u);
  // The store is not null: it has the image's size and is black throughout, although the bitmap
  // has a white pixel.
  EXPECT_EQ(pixels, Row({0, 0}));
  EXPECT_EQ(bitmap.size(), QSize(2, 1));
  // Only the top five bits of each channel are compared, since a five-bit 31 can become 0xF8 or
  // 0xFF in eight bits.
  EXPECT_EQ(bitmap.pixel(0, 0) & 0xF8F8F8, 0xF8F8F8u);
}

TEST_F(ImageReaders, BitmapsThatCannotBeLoadedAreRefused) {
  const std::string good = EncodeBmp24(Gradient(3, 2));
  std::string notBitmap = good;
  notBitmap[0] = 'X';
  std::string bottomUpNegative = good;
  // The height takes bytes 22 to 25, little-endian, so 2 becomes 0xFF000002.
  bottomUpNegative[25] = '\xFF';  // height's top byte: a negative (top-down) height
  const std::string rle8 = EncodeBmpRaw(2, 2, 8, 1, std::vector<skin::COLORREF>(256, 0), std::string(8, '\0'));
  // The cut by one byte takes only padding, as 3 pixels fill 9 of a row's 12 bytes, and the file
  // is refused all the same. The 54 bytes of "header only" are the file header of 14 and the info
  // header of 40.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"truncated rows", good.substr(0, good.size() - 1)},
      {"header only", good.substr(0, 54)},
      {"no signature", notBitmap},
      {"negative height", bottomUpNegative},
      {"run-length encoded", rle8},
  };
  for (const auto& c : cases) {
    QImage bitmap;
    skin::PixelStore pixels;
    EXPECT_EQ(skin::CPXBmpReader().ReadData(c.bytes, bitmap, pixels), skin::PX_E_IMAGE_LOAD) << c.what;
  }
}

TEST_F(ImageReaders, SkffWithItsCheckValueGivesTheBitmapsPixels) {
  const Picture picture = Gradient(3, 2);
  // The payload is a complete bitmap file, and both depths must give the same pixels. The braced
  // list keeps the two strings alive for the whole loop, so the reference stays valid.
  for (const std::string& payload : {EncodeBmp24(picture), EncodeBmp8(picture)}) {
    QImage bitmap;
    skin::PixelStore pixels;
    ASSERT_EQ(skin::CPXSkffReader().ReadData(EncodeSkff(payload), 32, bitmap, pixels), 0u);
    ExpectPixels(picture, pixels);
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
  }
}

TEST_F(ImageReaders, SkffReaderCodes) {
  const std::string payload = EncodeBmp24(Gradient(3, 2));
  std::string changedByte = EncodeSkff(payload);
  // This byte lies in the last row's padding, yet the check value covers it.
  changedByte[changedByte.size() - 2] ^= 0x01;
  std::string shortPayload = EncodeSkff(payload);
  shortPayload.pop_back();
  // The bitmap header claims more rows than the payload holds.
  std::string tallHeader = payload.substr(0, payload.size() - 1);
  const std::string highDepth = EncodeBmpRaw(2, 1, 16, 0, {}, std::string(4, '\0'));
  // Encoding the cut payload anew gives it a matching size and check value, so "rows outside the
  // payload" fails only when the bitmap header is held against the data. The 16-bit bitmap is
  // refused here, although the BMP reader loads that depth.
  const struct {
    const char* what;
    std::string bytes;
    std::uint32_t code;
  } cases[] = {
      {"one byte", "S", skin::PX_E_UNEXPECTED_END},
      {"header cut", EncodeSkff(payload).substr(0, 8), skin::PX_E_UNEXPECTED_END},
      {"payload byte changed", changedByte, skin::PX_E_SKFF_CHECK},
      {"wrong check value", EncodeSkff(payload, 12345), skin::PX_E_SKFF_CHECK},
      {"payload shorter than its size", shortPayload, skin::PX_E_UNEXPECTED_END},
      {"rows outside the payload", EncodeSkff(tallHeader), skin::PX_E_UNEXPECTED_END},
      {"16 bits per pixel", EncodeSkff(highDepth), skin::PX_E_BIT_DEPTH},
      {"payload too short for a header", EncodeSkff(std::string(20, 'x')), skin::PX_E_UNEXPECTED_END},
  };
  for (const auto& c : cases) {
    QImage bitmap;
    skin::PixelStore pixels;
    EXPECT_EQ(skin::CPXSkffReader().ReadData(c.bytes, 32, bitmap, pixels), c.code) << c.what;
  }
}

TEST_F(ImageReaders, SkffFailuresBecomeEntry1505) {
  const std::string payload = EncodeBmp24(Gradient(3, 2));
  std::string broken = EncodeSkff(payload);
  broken.back() ^= 0x40;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"one byte", "S"},
      {"broken check", broken},
      {"16 bits per pixel", EncodeSkff(EncodeBmpRaw(2, 1, 16, 0, {}, std::string(4, '\0')))},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the codes and entry 0 belong to this one alone.
    log_.Log().Clear();
    const std::string path = Write("image.skff", c.bytes);
    skin::CPXImage image(folder_.Folder(), folder_.Folder(), "BMP", kMagenta);
    // Whatever code the reader returned, the caller sees PX_E_IMAGE_LOAD and the log gets entry
    // 1505 alone.
    EXPECT_EQ(image.LoadFile(path), skin::PX_E_IMAGE_LOAD) << c.what;
    EXPECT_EQ(Codes(), std::vector<std::int32_t>{1505}) << c.what;
    EXPECT_EQ(log_.Log().Entries().at(0).message, "Loading image file \"" + path + "\" failed.");
  }
}

TEST_F(ImageReaders, LoadFileRoutesByExtension) {
  const std::string bytes = EncodeBmp24(Gradient(2, 2));
  // The same bitmap bytes go into every file that is written, so the extension alone decides. An
  // unknown extension is logged as 1506, while a name without one is refused with no entry.
  const struct {
    const char* name;
    skin::PxResult result;
    std::vector<std::int32_t> codes;
  } cases[] = {
      {"picture.bmp", skin::PX_OK, {}},
      {"picture.BmP", skin::PX_OK, {}},
      {"picture.png", skin::PX_E_IMAGE_FORMAT, {1506}},
      {"picture", skin::PX_E_IMAGE_FORMAT, {}},
      {"missing.bmp", skin::PX_E_FILE_NOT_FOUND, {1504}},
      {"missing.skff", skin::PX_E_FILE_NOT_FOUND, {1504}},
  };
  for (const auto& c : cases) {
    log_.Log().Clear();
    const std::string path = folder_.Folder() + c.name;
    if (std::string(c.name).find("missing") == std::string::npos) test::WriteBytes(path, bytes);
    skin::CPXImage image(folder_.Folder(), folder_.Folder(), "BMP", kMagenta);
    EXPECT_EQ(image.LoadFile(path), c.result) << c.name;
    EXPECT_EQ(Codes(), c.codes) << c.name;
  }
  log_.Log().Clear();
  skin::CPXImage image(folder_.Folder(), folder_.Folder(), "BMP", kMagenta);
  EXPECT_EQ(image.LoadFile(".bmp"), skin::PX_E_IMAGE_FORMAT);  // a leading dot is no extension
  EXPECT_EQ(log_.Log().Entries().size(), 0u);
}

TEST_F(ImageReaders, LoadFindsSkinAndDefaultImages) {
  const Picture picture = Gradient(2, 2);
  Write("face.bmp", EncodeBmp24(picture));
  Write("face.SKFF", EncodeSkff(EncodeBmp24(picture)));
  // The first folder is searched when Load gets true, the second when it gets false. The last
  // image below shows that true does not fall back to the second folder, even though the file is
  // there.
  skin::CPXImage fromSkin(folder_.Folder(), "/nonexistent/", "bmp", kMagenta);
  ASSERT_EQ(fromSkin.Load("face", true), skin::PX_OK);
  EXPECT_EQ(fromSkin.Width(), 2);
  EXPECT_EQ(fromSkin.BitmapInfo().height, 2);
  skin::CPXImage fromDefault("/nonexistent/", folder_.Folder(), "bmp", kMagenta);
  ASSERT_EQ(fromDefault.Load("face", false), skin::PX_OK);
  ExpectPixels(picture, fromDefault.Pixels());
  skin::CPXImage missing("/nonexistent/", folder_.Folder(), "bmp", kMagenta);
  EXPECT_EQ(missing.Load("face", true), skin::PX_E_FILE_NOT_FOUND);
}

TEST(ScreenBitmap, ConvertsToEachScreenDepth) {
  const skin::PixelStore pixels = Row({0x00FFFFFF, 0x000000FF, 0x00FF0000, 0x00102030, 0x00070307, 0x00F8FCF8});
  const QImage at16 = skin::MakeScreenBitmap(pixels, 16);
  ASSERT_EQ(at16.format(), QImage::Format_RGB16);
  const auto* words = reinterpret_cast<const std::uint16_t*>(at16.constScanLine(0));
  EXPECT_EQ(words[0], 0xFFFF);
  EXPECT_EQ(words[1], 0xF800);  // pure red
  EXPECT_EQ(words[2], 0x001F);  // pure blue
  // Red 0x30 becomes 6, green 0x20 becomes 8 and blue 0x10 becomes 2, which makes the word 0x3102.
  EXPECT_EQ(words[3], (0x30 >> 3) << 11 | (0x20 >> 2) << 5 | (0x10 >> 3));
  EXPECT_EQ(words[4], 0x0000);  // the low bits are dropped, not rounded or dithered
  EXPECT_EQ(words[5], 0xFFFF);

  const QImage at24 = skin::MakeScreenBitmap(pixels, 24);
  ASSERT_EQ(at24.format(), QImage::Format_BGR888);
  const uchar* bytes = at24.constScanLine(0);
  EXPECT_EQ(std::vector<int>(bytes + 9, bytes + 12), (std::vector<int>{0x10, 0x20, 0x30}));  // blue, green, red

  const QImage at32 = skin::MakeScreenBitmap(pixels, 32);
  EXPECT_EQ(at32.constBits(), pixels.constBits());  // the store itself
  // Stored pixels have red in the high colour byte, so the COLORREF 0x00102030 reads as 0x302010.
  EXPECT_EQ(reinterpret_cast<const QRgb*>(at32.constScanLine(0))[3] & 0xFFFFFF, 0x302010u);

  // A depth of 8 has no conversion and gives a null image.
  EXPECT_TRUE(skin::MakeScreenBitmap(pixels, 8).isNull());
}

}  // namespace
}  // namespace vxt::test
