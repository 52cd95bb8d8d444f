/*
 * Checks the SKFF container from two sides: the pack and unpack functions called directly on
 * strings, and the command-line tool run through the shell on a real bitmap. The direct tests also
 * pin the packed size and the exact error text for each kind of damage. In the tool test the steps
 * feed one another, since check and unpack read the file that pack wrote.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "skin/image/SkffContainer.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SkffContainer, PacksWithAValidCheckAndUnpacksTheSameBytes) {
  const std::string bitmap = std::string("BM") + std::string(300, '\x7f') + std::string(40, '\0') + "\xff\x01";
  std::string packed = vxt::skin::PackSkff(bitmap, "label");
  // 2 bytes for the tag and the label length, 5 for "label", then 4 for the check value and 4 for
  // the payload size.
  EXPECT_EQ(packed.size(), 2 + 5 + 8 + bitmap.size());
  std::string error;
  auto unpacked = vxt::skin::UnpackSkff(packed, &error);
  ASSERT_TRUE(unpacked) << error;
  EXPECT_EQ(*unpacked, bitmap);
}

TEST(SkffContainer, RefusesBrokenFiles) {
  // Without a label argument PackSkff has to write a default one of at least 3 bytes, or the
  // 12-byte cut below would fall after the header of 2 + label + 8 bytes.
  std::string good = vxt::skin::PackSkff("BM0123456789");
  std::string changedByte = good;
  // Flipping one bit leaves the sizes right, so only the check value can reveal it.
  changedByte.back() ^= 0x01;
  struct Case {
    const char* name;
    std::string file;
    const char* error;
  } cases[] = {
      {"one byte", good.substr(0, 1), "the file is too short for an SKFF header"},
      {"cut header", good.substr(0, 12), "the SKFF header is cut short"},
      {"cut payload", good.substr(0, good.size() - 1), "the payload is shorter than its size says"},
      {"changed payload byte", changedByte, "the check value does not match the payload"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(vxt::skin::UnpackSkff(c.file, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// The skin authors' tool on a rendered skin image: pack, check, unpack gives the bitmap back.
TEST(SkffTool, RoundTripOfARenderedSkinImage) {
  // mkdtemp overwrites the XXXXXX in place, so the name has to be a writable array.
  char tmpl[] = "/tmp/vxt-skff-XXXXXX";
  fs::path dir = ::mkdtemp(tmpl);
  fs::path bitmap = fs::path(VXT_SKINS_DIR) / "stage" / "check.bmp";
  ASSERT_TRUE(fs::exists(bitmap));
  std::string tool = VXT_SKFF_TOOL;
  auto run = [&](const std::string& args) { return std::system((tool + " " + args + " >/dev/null 2>&1").c_str()); };
  EXPECT_EQ(run("pack " + bitmap.string() + " " + (dir / "check.skff").string()), 0);
  EXPECT_EQ(run("check " + (dir / "check.skff").string()), 0);
  EXPECT_EQ(run("unpack " + (dir / "check.skff").string() + " " + (dir / "back.bmp").string()), 0);
  EXPECT_EQ(readAll(dir / "back.bmp"), readAll(bitmap));
  std::ofstream(dir / "bad.skff", std::ios::binary) << "\0\x03"
                                                       "abc"
                                                       "\0\0\0\1"
                                                       "\0\0\0\1"
                                                       "x";
  EXPECT_NE(run("check " + (dir / "bad.skff").string()), 0);
  EXPECT_NE(run("pack " + (dir / "bad.skff").string() + " " + (dir / "x.skff").string()), 0);
  // std::system returns a wait status with the exit code in its second byte, so this expects exit
  // code 2.
  EXPECT_EQ(run("frobnicate"), 2 << 8);
  fs::remove_all(dir);
}

}  // namespace
