// Checks the rendered default skins against the skin objects the control panel registers:
// every image exists and cuts into the regions its type requires, every control finds
// exactly one rectangle in the positioning image, and the script holds what the controls need.

#include "cpl/objects/SkinObjectTable.h"
#include "skins/support/BitmapFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using vxt::cpl::SkinCall;
using vxt::cpl::SkinObjectEntry;

namespace {

// Red and blue are equal in both colours, so the values read the same whichever of the two comes
// first in the number.
constexpr uint32_t kKey = 0x00FF00FF;
constexpr uint32_t kOptimisation = 0x00FE00FE;

// scanPositions fills this type with inclusive right and bottom edges. width() and height() would
// come out one short there, so code that uses those rectangles adds the 1 itself.
struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// Regions by the key-colour rule: maximal runs of columns holding a non-key pixel, each
// as high as its topmost to bottommost non-key pixel.
std::vector<Rect> cutRegions(const BitmapFile& bmp) {
  std::vector<Rect> regions;
  // Row of the topmost non-key pixel in column x, or -1 when the whole column has the key colour
  // and so separates two regions.
  auto columnTop = [&](int x) {
    for (int y = 0; y < bmp.height; ++y)
      if (bmp.at(x, y) != kKey) return y;
    return -1;
  };
  // The loop header has no increment: a key column steps x by one, and the inner loop leaves x on
  // the first column after the run it has consumed.
  for (int x = 0; x < bmp.width;) {
    if (columnTop(x) < 0) {
      ++x;
      continue;
    }
    // Top and bottom start inverted, so the first non-key pixel sets both. In an image 10 rows
    // high with pixels in rows 3 to 6, top goes from 10 to 3 and bottom from 0 to 7.
    Rect r{x, bmp.height, x, 0};
    for (; x < bmp.width && columnTop(x) >= 0; ++x) {
      r.right = x + 1;
      for (int y = 0; y < bmp.height; ++y)
        if (bmp.at(x, y) != kKey) r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y + 1);
    }
    regions.push_back(r);
  }
  return regions;
}

// The positioning scan: rectangles per colour measured from the left edge of their strip,
// columns whose top pixel has the optimisation colour skipped. Inclusive right and bottom.
std::map<uint32_t, Rect> scanPositions(const BitmapFile& bmp) {
  std::map<uint32_t, Rect> positions;
  // First column of the current strip. An image that failed to load has width 0, so the loop never
  // starts and the map stays empty.
  int stripStart = 0;
  for (int x = 0; x < bmp.width; ++x) {
    // This test comes before the empty test, so a skipped column does not end a strip. It still
    // counts in the distance from stripStart, since px is taken from x.
    if (bmp.at(x, 0) == kOptimisation) continue;
    bool empty = true;
    for (int y = 0; y < bmp.height; ++y) {
      const uint32_t c = bmp.at(x, y);
      if (c == kKey) continue;
      empty = false;
      const int px = x - stripStart;
      // A colour found on two strips would be merged into one rectangle here, as both are measured
      // from their own left edge. EveryControlHasExactlyOneRectangleOfItsColour rules that out
      // with absolute coordinates.
      auto [it, fresh] = positions.try_emplace(c, Rect{px, y, px, y});
      if (!fresh) {
        Rect& r = it->second;
        r = {std::min(r.left, px), std::min(r.top, y), std::max(r.right, px), std::max(r.bottom, y)};
      }
    }
    // A column of key colour ends the strip. With key column 100, column 101 becomes position 0 of
    // the next page.
    if (empty) stripStart = x + 1;
  }
  return positions;
}

// Number of regions an image must cut into. Dialogs and combo lists need one per page bit, so
// pages 0b101 gives 2; buttons and combo boxes need four per value, so a valueCount of 2 gives 8.
int requiredRegions(const SkinObjectEntry& e) {
  const std::string tag = e.typeTag;
  if (tag == "CPXDIALOG" || tag == "CPXCOMBOLIST") return std::popcount(e.pages);  // every page in mode 1 only
  if (tag == "CPXBUTTON" || tag == "CPXCOMBOBOX") return 4 * e.valueCount;
  if (tag == "CPXCHECKBOX" || tag == "CPXRADIOBUTTON") return 8;
  if (tag == "CPXSCROLLBAR") return 6;
  // No region count equals -1, so an entry with a type tag that is not handled above fails its
  // test instead of passing unnoticed. Sliders are checked through sliderCountOk.
  return -1;
}

bool sliderCountOk(size_t n) { return n == 4 || n == 6 || n == 8 || n == 12 || n == 16; }

// The parameter is the name of a skin folder below VXT_SKINS_DIR; each test runs once for each
// folder.
class SkinFolder : public testing::TestWithParam<const char*> {
 protected:
  std::string path(const std::string& file) const { return std::string(VXT_SKINS_DIR) + "/" + GetParam() + "/" + file; }

  // A file that cannot be read marks the test as failed but does not stop it. The empty bitmap
  // returned then has width 0, so cutRegions finds no regions and the caller can go on.
  BitmapFile image(const std::string& name) const {
    std::string error;
    std::optional<BitmapFile> bmp = readBitmapFile(path(name + ".bmp"), &error);
    if (!bmp) {
      ADD_FAILURE() << error;
      return {};
    }
    return *bmp;
  }

  // Statements of the script as (object.command upper-cased without spaces, argument).
  std::multimap<std::string, std::string> statements(std::string* rest) const {
    std::ifstream in(path(vxt::cpl::kScriptFileName));
    // Text from # to the end of the line is dropped before the split at semicolons, so a semicolon
    // inside a comment ends no statement. A missing file gives empty text and no statements.
    std::string text, line;
    while (std::getline(in, line)) text += line.substr(0, line.find('#')) + "\n";
    std::multimap<std::string, std::string> out;
    size_t start = 0;
    // What follows the last semicolon belongs to no statement. It goes to rest, where the caller
    // can see whether a terminator was forgotten.
    for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1) {
      const std::string statement = text.substr(start, end - start);
      const size_t eq = statement.find('=');
      std::string left = statement.substr(0, eq), arg = eq == std::string::npos ? "" : statement.substr(eq + 1);
      std::erase_if(left, [](char c) { return c == ' ' || c == '\n'; });
      std::transform(left.begin(), left.end(), left.begin(), [](unsigned char c) { return std::toupper(c); });
      // For a blank argument both searches return npos: this erase empties the string, and in the
      // next line npos + 1 wraps to 0, which erases nothing more.
      arg.erase(0, arg.find_first_not_of(" \t\n"));
      arg.erase(arg.find_last_not_of(" \t\n") + 1);
      out.emplace(left, arg);
    }
    *rest = text.substr(start);
    return out;
  }
};

TEST_P(SkinFolder, EveryImageCutsIntoTheRegionsItsTypeRequires) {
  std::set<std::string> seen;
  for (const SkinObjectEntry& e : vxt::cpl::skinObjectTable()) {
    // Entries without a name have no image. Entries that share an image are checked once, against
    // the type of the first one in the table.
    if (!*e.name || !seen.insert(e.name).second) continue;
    SCOPED_TRACE(e.name);
    const BitmapFile bmp = image(e.name);
    EXPECT_EQ(bmp.bitsPerPixel, 24);
    const std::vector<Rect> regions = cutRegions(bmp);
    if (std::string(e.typeTag) == "CPXSLIDER")
      EXPECT_TRUE(sliderCountOk(regions.size())) << regions.size() << " regions";
    else
      EXPECT_EQ(int(regions.size()), requiredRegions(e));
  }
}

TEST_P(SkinFolder, DialogPagesShareOneOutline) {
  const std::vector<Rect> pages = cutRegions(image(vxt::cpl::kMainDialogName));
  // A fatal assertion, because the loop below reads pages[0].
  ASSERT_EQ(pages.size(), 3u);
  for (const Rect& r : pages) {
    EXPECT_EQ(r.width(), pages[0].width());
    EXPECT_EQ(r.height(), pages[0].height());
  }
}

TEST_P(SkinFolder, EveryControlHasExactlyOneRectangleOfItsColour) {
  const BitmapFile pos = image(vxt::cpl::kPositioningImageName);
  const std::vector<Rect> pages = cutRegions(image(vxt::cpl::kMainDialogName));
  const std::vector<Rect> strips = cutRegions(pos);
  ASSERT_EQ(strips.size(), pages.size());
  // With equal counts and widths, strip i can stand for page i in the checks below.
  for (size_t i = 0; i < strips.size(); ++i) EXPECT_EQ(strips[i].width(), pages[i].width()) << "strip " << i;

  const std::map<uint32_t, Rect> scanned = scanPositions(pos);
  for (const SkinObjectEntry& e : vxt::cpl::skinObjectTable()) {
    if (e.call != SkinCall::Control) continue;
    SCOPED_TRACE(e.id);
    // every pixel of the colour, in absolute coordinates
    Rect box{pos.width, pos.height, -1, -1};
    // The box starts inverted and grows around each matching pixel; its right and bottom are
    // exclusive, unlike those of scanPositions.
    long count = 0;
    for (int y = 0; y < pos.height; ++y)
      for (int x = 0; x < pos.width; ++x)
        if (pos.at(x, y) == e.positioningColour) {
          ++count;
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    ASSERT_GT(count, 0) << "colour missing";
    // The count equals the area of the bounding box just when the box is completely filled. A box
    // of 10 by 4 needs 40 pixels; a hole or a stray pixel elsewhere breaks the equality.
    EXPECT_EQ(count, long(box.width()) * box.height()) << "not one solid rectangle";
    // Looks for the strip that holds the box from side to side. A colour painted on two pages has
    // a box that fits into none.
    const auto strip = std::find_if(strips.begin(), strips.end(),
                                    [&](const Rect& s) { return box.left >= s.left && box.right <= s.right; });
    ASSERT_NE(strip, strips.end()) << "rectangle crosses pages";
    // The strip index is the page number, and pages has one bit for each page: strip 2 tests bit
    // value 4.
    const int page = int(strip - strips.begin());
    EXPECT_TRUE(e.pages & (1u << page)) << "painted on page " << page << ", where the control does not exist";

    // what the loader's positioning scan gives must be the painted rectangle, in page coordinates
    ASSERT_TRUE(scanned.count(e.positioningColour));
    const Rect& r = scanned.at(e.positioningColour);
    // Converts to the scan's form: a box from 110 to 150 in a strip starting at 101 becomes 9 to
    // 48. The comparison also fails if a skipped optimisation column cuts off an edge of the
    // rectangle.
    EXPECT_EQ(r, (Rect{box.left - strip->left, box.top, box.right - 1 - strip->left, box.bottom - 1}));
  }
}

TEST_P(SkinFolder, PositionedControlsAreAsLargeAsTheirPictures) {
  const BitmapFile pos = image(vxt::cpl::kPositioningImageName);
  const std::map<uint32_t, Rect> scanned = scanPositions(pos);
  for (const SkinObjectEntry& e : vxt::cpl::skinObjectTable()) {
    // A colour missing from the scan is passed over here, since the test before this one reports
    // it.
    if (e.call != SkinCall::Control || !*e.name || !scanned.count(e.positioningColour)) continue;
    SCOPED_TRACE(e.id);
    const Rect& r = scanned.at(e.positioningColour);
    // The scan's edges are inclusive: left 9 and right 48 make a width of 40.
    const int width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    const std::vector<Rect> regions = cutRegions(image(e.name));
    ASSERT_FALSE(regions.empty());
    int maxWidth = 0, maxHeight = 0;
    for (const Rect& g : regions) maxWidth = std::max(maxWidth, g.width()), maxHeight = std::max(maxHeight, g.height());
    const std::string tag = e.typeTag;
    // These rectangles also hold a caption, so they must be at least 40 pixels wider than the
    // widest picture. Radio buttons with another image than "radio" must match their first region
    // exactly, like the remaining controls.
    if (tag == "CPXCHECKBOX" || (tag == "CPXRADIOBUTTON" && std::string(e.name) == "radio")) {
      EXPECT_EQ(height, maxHeight);
      EXPECT_GE(width, maxWidth + 40) << "no room for the caption";
    } else {
      EXPECT_EQ(width, regions[0].width());
      EXPECT_EQ(height, regions[0].height());
    }
  }
}

TEST_P(SkinFolder, SliderPartsFitTheirTrack) {
  std::set<std::string> seen;
  for (const SkinObjectEntry& e : vxt::cpl::skinObjectTable()) {
    // The type is tested first, so an entry that is not a slider does not mark its image name as
    // seen.
    if (std::string(e.typeTag) != "CPXSLIDER" || !seen.insert(e.name).second) continue;
    SCOPED_TRACE(e.name);
    const std::vector<Rect> r = cutRegions(image(e.name));
    // Stricter than sliderCountOk: the default skins must have exactly 12 regions, which also
    // keeps the indexes up to 11 below valid.
    ASSERT_EQ(r.size(), 12u);
    for (int i = 0; i < 8; ++i)  // both tracks, every state: drawn over each other
      EXPECT_TRUE(r[i].width() == r[1].width() && r[i].height() == r[1].height()) << "track region " << i;
    for (int i = 8; i < 12; ++i)
      EXPECT_TRUE(r[i].width() <= r[1].width() && r[i].height() <= r[1].height()) << "thumb region " << i;
  }
}

// Only what is drawn with the colour key (slider thumbs, the scroll bar's thumb caps) and the
// outlines of top-level windows may hold the key; every other picture is a full rectangle.
TEST_P(SkinFolder, KeyColourOnlyWhereItIsDrawnTransparently) {
  std::set<std::string> seen;
  for (const SkinObjectEntry& e : vxt::cpl::skinObjectTable()) {
    const std::string tag = e.typeTag;
    if (!*e.name || !seen.insert(e.name).second || tag == "CPXDIALOG" || tag == "CPXCOMBOLIST") continue;
    const BitmapFile bmp = image(e.name);
    const std::vector<Rect> regions = cutRegions(bmp);
    for (size_t i = 0; i < regions.size(); ++i) {
      // Regions are counted from the left of the image, so these indexes depend on the picture
      // order. Slider thumbs start at region 8, as in SliderPartsFitTheirTrack.
      const bool keyed = (tag == "CPXSLIDER" && i >= 8) || (tag == "CPXSCROLLBAR" && (i == 3 || i == 5));
      if (keyed) continue;
      long holes = 0;
      // A region is a bounding box, so key pixels in a cut-off corner count as holes just like
      // those in the middle.
      for (int y = regions[i].top; y < regions[i].bottom; ++y)
        for (int x = regions[i].left; x < regions[i].right; ++x) holes += bmp.at(x, y) == kKey;
      EXPECT_EQ(holes, 0) << e.name << " region " << i;
    }
  }
}

TEST_P(SkinFolder, NoPinkFringeAnywhere) {
  std::set<std::string> names{vxt::cpl::kPositioningImageName};
  for (const SkinObjectEntry& e : vxt::cpl::skinObjectTable())
    if (*e.name) names.insert(e.name);
  for (const std::string& name : names) {
    if (name == vxt::cpl::kPositioningImageName) continue;  // its colours are the controls' own
    const BitmapFile bmp = image(name);
    long pink = 0;
    for (uint32_t c : bmp.pixels) {
      // Pixels are COLORREF values, with red in the lowest byte.
      const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
      // Finds colours near the key but not equal to it. Three parts key and one part mid grey give
      // red 223, green 32, blue 223, which counts; the optimisation colour would count too.
      pink += c != kKey && r > 150 && b > 150 && g < 100 && std::abs(r - b) < 60;
    }
    EXPECT_EQ(pink, 0) << name << ": pixels blended with the key colour";
  }
}

TEST_P(SkinFolder, ScriptGivesEveryControlItsSettings) {
  std::string rest;
  const auto s = statements(&rest);
  EXPECT_TRUE(rest.find_first_not_of(" \t\n") == std::string::npos) << "unterminated statement: " << rest;
  // The placeholder keeps an absent statement apart from one with an empty argument, and shows up
  // in the failure message.
  auto value = [&s](const std::string& key) {
    auto it = s.find(key);
    return it == s.end() ? std::string("<missing>") : it->second;
  };
  EXPECT_EQ(value("SCRIPTVERSION"), "1.0");
  EXPECT_EQ(value("SKINIMAGETYPE"), "bmp");
  // Arguments are compared as text with their case kept, so 0xff00ff would fail although it is the
  // same number.
  EXPECT_EQ(value("SKINTRANSPARENTCOLOR"), "0xFF00FF");
  EXPECT_EQ(value("SKINOPTIMIZATIONCOLOR"), "0xFE00FE");
  EXPECT_NE(value("SKINNAME"), "<missing>");
  EXPECT_NE(value("BLACKFONT.FONTTYPE"), "<missing>");
  EXPECT_NE(value("BLACKFONT.FONTCOLOR"), "<missing>");
  for (const SkinObjectEntry& e : vxt::cpl::skinObjectTable()) {
    std::string name = e.name;
    // statements() upper-cases the left side, so table names must be upper-cased before they can
    // be looked up.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (std::string(e.typeTag) == "CPXSLIDER") {
      EXPECT_EQ(value(name + ".SLIDERTYPE"), name == "VOLUME" ? "VERTICAL" : "HORIZONTAL") << name;
    }
  }
  EXPECT_EQ(value("COMBOSCROLL.SCROLLBARTYPE"), "VERTICAL");
  for (const char* command : {"COLORHIGHLIGHT", "COLORHIGHLIGHTBACK", "LINESPACING"})
    EXPECT_NE(value(std::string("COMBOBOX.COMBOBOX") + command), "<missing>") << command;
  for (const char* command : {"BORDERSIZE", "TEXTBORDERS"}) {
    const std::string numbers = value(std::string("COMBOBOX.COMBOBOX") + command);
    // Three commas mean four numbers. The placeholder for a missing statement has no comma, so it
    // fails here as well.
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), ','), 3) << command << " = " << numbers;
  }
}

TEST_P(SkinFolder, PaletteBitmapHas256Colours) {
  std::string error;
  const std::optional<BitmapFile> bmp = readBitmapFile(path(vxt::cpl::kPaletteFileName), &error);
  // Fatal, because the checks below dereference bmp.
  ASSERT_TRUE(bmp) << error;
  EXPECT_EQ(bmp->bitsPerPixel, 8);
  EXPECT_EQ(bmp->colourTable.size(), 256u);
}

// A further skin is tested by adding its folder name here.
INSTANTIATE_TEST_SUITE_P(DefaultSkins, SkinFolder, testing::Values("stage", "daylight"));

}  // namespace
