// Index of this file:
// [SECTION] The fixture
// [SECTION] Loading, sharing and falling back
// [SECTION] Registry queries
// [SECTION] Skin folders made by hand
// [SECTION] Scripts and images beyond the budgets

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "skin/core/SkinLog.h"
#include "skin/core/SkinScript.h"
#include "skin/image/Image.h"
#include "skin/manager/FamilySettings.h"
#include "skin/manager/SkinManager.h"
#include "skin/manager/SliderFamily.h"
#include "skin_core/support/SkinTestSupport.h"
#include "skin_image/support/ImageFiles.h"
#include "skin_manager/support/TestSkin.h"
#include "support/Sanitizers.h"

namespace vxt::test {
namespace {

using test::kButtonId;
using test::kDialogId;
using test::kMuteIds;
using test::kSliderId;

// [SECTION] The fixture

// A fresh manager per test with the test objects registered; skin folders "a", "b" and
// "default" under one temporary folder.
class SkinManagerTest : public ::testing::Test {
 protected:
  SkinManagerTest() : manager_(skin::AcquireSkinManager()) {
    manager_->SetTitle("Test Panel", "");
    manager_->SetScriptFileName("vxt_script.txt");
    manager_->SetSkinPaletteFile("def256c.bmp");
    manager_->SetDefaultPaletteFile("def256c.bmp");
    manager_->SetParserLogDialog(&dialog_);
    test::RegisterTestObjects(*manager_);
  }
  ~SkinManagerTest() override { manager_->Release(); }

  std::string Skin(const std::string& name, const test::TestSkinOptions& options = {}) {
    const std::string folder = root_.Folder() + name + "/";
    std::filesystem::create_directories(folder);
    test::WriteTestSkin(folder, options);
    return folder;
  }
  void Answer(std::vector<skin::ParserLogResult> answers) { dialog_ = test::ScriptedDialog(std::move(answers)); }
  skin::CPXSkinObject Object(std::int32_t id) const {
    skin::CPXSkinObject object;
    EXPECT_TRUE(manager_->GetObject(id, object));
    return object;
  }
  // The lines of the parser log shown last, with the root folder written as "ROOT/".
  std::vector<std::string> LastLines() const {
    if (dialog_.ShownLogs().empty()) return {};
    std::vector<std::string> lines = dialog_.ShownLogs().back().lines;
    for (std::string& line : lines) {
      for (std::size_t at; (at = line.find(root_.Folder())) != std::string::npos;) {
        line.replace(at, root_.Folder().size(), "ROOT/");
      }
    }
    return lines;
  }
  std::vector<std::string> ButtonTexts(std::size_t shown) const {
    std::vector<std::string> texts;
    for (const skin::ParserLogButton& button : dialog_.ShownLogs().at(shown).buttons) {
      if (button.visible) texts.push_back(button.text);
    }
    return texts;
  }

  test::TempFolder root_;
  test::LogFixture log_;
  test::ScriptedDialog dialog_{{}};
  skin::CPXSkinManager* manager_;
};

// [SECTION] Loading, sharing and falling back

TEST_F(SkinManagerTest, CleanSkinBecomesCurrentWithPositionedObjects) {
  const std::string a = Skin("a");
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  ASSERT_TRUE(manager_->LoadSkin(root_.Folder() + "a"));
  EXPECT_TRUE(dialog_.ShownLogs().empty());
  EXPECT_EQ(manager_->CurrentSkinFolder(), a);

  ASSERT_NE(manager_->GetImage("Dlg"), nullptr);
  EXPECT_EQ(manager_->GetImage("Dlg")->GetRegionCount(), 3);
  EXPECT_EQ(manager_->GetImage("btn")->GetRegionCount(), 4);
  EXPECT_EQ(manager_->GetImage("mute")->GetRegionCount(), 8);
  EXPECT_EQ(manager_->GetNewImage("Dlg"), nullptr);

  EXPECT_EQ(Object(kButtonId).rect, test::PaintedRect(test::kButtonColor));
  EXPECT_EQ(Object(kMuteIds[1]).rect, test::PaintedRect(test::kMuteColors[1]));
  EXPECT_EQ(Object(kSliderId).positioningImage, "DlgPos");
  EXPECT_EQ(Object(kDialogId).rect, (skin::PxRect{0, 0, 0, 0}));

  ASSERT_NE(manager_->GetScript(), nullptr);
  const auto* slider = skin::FindFamilySettings<skin::CPXSliderSettings>(*manager_->GetScript(), "vol");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->type, 1);
}

TEST_F(SkinManagerTest, ObjectsSharingANameShareOneImageLoadedOnce) {
  Skin("a", test::TestSkinOptions().WithoutMute());
  Answer({skin::ParserLogResult::TrySkinAnyway});
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  ASSERT_TRUE(manager_->LoadSkin(root_.Folder() + "a"));
  // Two buttons name the missing image: it is looked for, and reported, for each of them.
  ASSERT_EQ(dialog_.ShownLogs().size(), 1u);
  const std::string missing = "Error (#1504) : Image file \"" + root_.Folder() + "a/mute.bmp\" not found.";
  EXPECT_EQ(dialog_.ShownLogs()[0].lines, (std::vector<std::string>{missing, missing}));
  EXPECT_EQ(manager_->GetImage("mute"), nullptr);
  EXPECT_TRUE(log_.Log().Entries().empty());  // cleared after showing
}

TEST_F(SkinManagerTest, OffersDefaultAndPreviousSkinsOnlyWhereTheyDiffer) {
  Skin("a", test::TestSkinOptions().Script("Dlg.SkinAuthor = me;"));  // one warning
  Skin("b", test::TestSkinOptions().Script("Dlg.SkinAuthor = me;"));
  Skin("default", test::TestSkinOptions().Script("Dlg.SkinAuthor = me;"));
  const std::string a = root_.Folder() + "a";
  const std::string b = root_.Folder() + "b";
  const std::string def = root_.Folder() + "default";
  const struct {
    std::string defaultFolder;
    std::string currentFolder;
    std::string load;
    std::vector<std::string> buttons;
  } cases[] = {
      {def, a, b, {"Try Skin Anyway", "Use Previous Skin", "Use Default Skin"}},
      {def, b, b, {"Try Skin Anyway", "Use Default Skin"}},  // start-up: no previous skin
      {def, a, def, {"Try Skin Anyway", "Close"}},           // the default skin itself
      {"", a, b, {"Try Skin Anyway", "Close"}},
      {def, def, b, {"Try Skin Anyway", "Use Default Skin"}},  // the previous skin is the default
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    manager_->SetDefaultSkinFolder(cases[i].defaultFolder);
    manager_->SetCurrentSkinFolder(cases[i].currentFolder);
    Answer({skin::ParserLogResult::Close});
    EXPECT_FALSE(manager_->LoadSkin(cases[i].load));
    ASSERT_EQ(dialog_.ShownLogs().size(), 1u);
    EXPECT_EQ(ButtonTexts(0), cases[i].buttons) << i;
    EXPECT_EQ(dialog_.ShownLogs()[0].title, "Test Panel");
  }
  EXPECT_EQ(manager_->GetScript(), nullptr);
  EXPECT_EQ(manager_->GetImage("Dlg"), nullptr);
}

TEST_F(SkinManagerTest, MissingPositioningColourKeepsTheUnitRectangle) {
  Skin("a", test::TestSkinOptions().Unpainted(test::kMuteColors[0]));
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  Answer({skin::ParserLogResult::Close});
  EXPECT_FALSE(manager_->LoadSkin(root_.Folder() + "a"));
  ASSERT_EQ(dialog_.ShownLogs().size(), 1u);
  EXPECT_EQ(dialog_.ShownLogs()[0].lines,
            std::vector<std::string>{"Error (#1503) : The color 0x0000ff00 is not found in the positionning image "
                                     "\"DlgPos\"."});
  EXPECT_EQ(Object(kMuteIds[0]).rect, (skin::PxRect{0, 0, 1, 1}));
  EXPECT_EQ(Object(kMuteIds[1]).rect, test::PaintedRect(test::kMuteColors[1]));
  EXPECT_EQ(ButtonTexts(0), std::vector<std::string>{"Close"});  // errors: no "Try Skin Anyway"
}

TEST_F(SkinManagerTest, WrongRegionCountIsReportedByValidatorAndManager) {
  Skin("a", test::TestSkinOptions().MuteRegions(7));
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  Answer({skin::ParserLogResult::TrySkinAnyway});
  EXPECT_TRUE(manager_->LoadSkin(root_.Folder() + "a"));
  ASSERT_EQ(dialog_.ShownLogs().size(), 1u);
  const auto& lines = dialog_.ShownLogs()[0].lines;
  // Both mute buttons are checked against the shared image.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Error (#1501) : The image file \"mute\" contain a wrong number of regions.");
  EXPECT_EQ(lines[1], "Error (#1502) : The control associated with the image \"mute\" fail validation.");
  EXPECT_EQ(manager_->GetImage("mute")->GetRegionCount(), 7);  // tried anyway: the image is kept
}

TEST_F(SkinManagerTest, WarningsTriedAnywayMakeTheSkinCurrent) {
  const std::string a = Skin("a", test::TestSkinOptions().Script("Dlg.SkinAuthor = me;"));
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  Answer({skin::ParserLogResult::TrySkinAnyway});
  ASSERT_TRUE(manager_->LoadSkin(root_.Folder() + "a"));
  EXPECT_EQ(dialog_.ShownLogs()[0].lines,
            std::vector<std::string>{"Warning (#1004) : Object not required at line number 6."});
  EXPECT_EQ(manager_->CurrentSkinFolder(), a);
  EXPECT_NE(manager_->GetImage("btn"), nullptr);
  EXPECT_EQ(manager_->GetScript()->Settings().skinAuthor, "me");
}

TEST_F(SkinManagerTest, FallsBackToTheSkinTheUserChooses) {
  Skin("a");
  Skin("broken", test::TestSkinOptions().WithoutMute());
  const std::string def = Skin("default");
  manager_->SetDefaultSkinFolder(root_.Folder() + "default");
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  ASSERT_TRUE(manager_->LoadSkin(root_.Folder() + "a"));

  Answer({skin::ParserLogResult::UseDefaultSkin});
  EXPECT_TRUE(manager_->LoadSkin(root_.Folder() + "broken"));
  EXPECT_EQ(manager_->CurrentSkinFolder(), def);
  EXPECT_NE(manager_->GetImage("mute"), nullptr);

  Answer({skin::ParserLogResult::UsePreviousSkin});
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  EXPECT_TRUE(manager_->LoadSkin(root_.Folder() + "broken"));
  EXPECT_EQ(manager_->CurrentSkinFolder(), root_.Folder() + "a/");

  // A fallback that fails too leaves the skin that was current.
  std::filesystem::remove(root_.Folder() + "default/btn.bmp");
  Answer({skin::ParserLogResult::UseDefaultSkin, skin::ParserLogResult::Close});
  const skin::CPXImage* before = manager_->GetImage("btn");
  EXPECT_FALSE(manager_->LoadSkin(root_.Folder() + "broken"));
  EXPECT_EQ(dialog_.ShownLogs().size(), 2u);
  EXPECT_EQ(manager_->CurrentSkinFolder(), root_.Folder() + "a/");
  EXPECT_EQ(manager_->GetImage("btn"), before);
}

TEST_F(SkinManagerTest, SecondLoadNotifiesWindowsBeforeDeletingOldImages) {
  Skin("a");
  Skin("b", test::TestSkinOptions().MuteRegions(4));
  test::RecordingWindow button(*manager_, "btn");
  test::RecordingWindow mute(*manager_, "mute");
  manager_->SetObjectWindow(kButtonId, &button, nullptr);
  manager_->SetObjectWindow(kMuteIds[0], &mute, nullptr);
  manager_->SetObjectWindow(99999, &mute, nullptr);  // unknown: ignored
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  ASSERT_TRUE(manager_->LoadSkin(root_.Folder() + "a"));
  EXPECT_TRUE(button.messages.empty());  // the first load notifies nobody
  const skin::CPXImage* oldMute = manager_->GetImage("mute");

  Answer({skin::ParserLogResult::TrySkinAnyway});  // 4 regions for 2 values: errors, tried anyway
  ASSERT_TRUE(manager_->LoadSkin(root_.Folder() + "b"));
  EXPECT_EQ(button.messages, std::vector<std::uint32_t>{skin::WM_PX_SKIN_CHANGED});
  EXPECT_EQ(mute.messages, std::vector<std::uint32_t>{skin::WM_PX_SKIN_CHANGED});
  EXPECT_EQ(mute.currentWhenChanged, oldMute);
  EXPECT_EQ(mute.regionsOfCurrentWhenChanged, 8);  // the old image was still alive
  ASSERT_NE(mute.newWhenChanged, nullptr);
  EXPECT_EQ(manager_->GetImage("mute"), mute.newWhenChanged);
  EXPECT_EQ(manager_->GetImage("mute")->GetRegionCount(), 4);
}

// [SECTION] Registry queries

TEST_F(SkinManagerTest, RegistryQueries) {
  EXPECT_FALSE(manager_->LoadSkin(""));
  EXPECT_TRUE(log_.Log().Entries().empty());

  std::vector<skin::CPXSkinObject> children;
  manager_->ListChildren(kDialogId, children);
  EXPECT_EQ(children.size(), 4u);
  children.clear();
  manager_->ListChildren(12345, children);  // unknown id: objects without a parent
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].name, "Dlg");

  skin::CPXSkinObject object;
  EXPECT_FALSE(manager_->GetObject(12345, object));
  const std::vector<skin::COLORREF> extra{test::kSliderColor, 0x00123456, test::kButtonColor};
  manager_->RegisterControl(200, "CPXTAKEANDDROP", "", true, 0x00ABCDEF, "Dlg", nullptr, 1, &extra);
  manager_->RegisterControl(201, "CPXBUTTON", "", true, 0x00ABCDEF, "Dlg", nullptr, 1, &extra);
  EXPECT_EQ(Object(200).extraColors, extra);
  EXPECT_EQ(Object(200).extraData, &extra);
  EXPECT_TRUE(Object(201).extraColors.empty());
  EXPECT_TRUE(Object(201).needsPosition);
  EXPECT_EQ(Object(201).rect, (skin::PxRect{0, 0, 1, 1}));

  Skin("a");
  manager_->SetCurrentSkinFolder(root_.Folder() + "a");
  ASSERT_TRUE(manager_->LoadSkin(root_.Folder() + "a"));
  EXPECT_EQ(Object(200).extraRects, (std::vector<skin::PxRect>{test::PaintedRect(test::kSliderColor), skin::PxRect{},
                                                               test::PaintedRect(test::kButtonColor)}));
  EXPECT_EQ(Object(200).rect, (skin::PxRect{0, 0, 1, 1}));

  manager_->RegisterObject(kButtonId, "CPXSTATIC", "", true, {1, 2, 3, 4}, "Other", nullptr, 1, nullptr);
  EXPECT_EQ(Object(kButtonId).parent, "Other");
  EXPECT_FALSE(Object(kButtonId).needsPosition);
}

void Rename(const std::string& folder, const std::string& from, const std::string& to) {
  std::filesystem::rename(folder + from, folder + to);
}

// Changes the first occurrence only. `from` must be in the file: otherwise find() yields npos and
// replace() throws std::out_of_range.
void ReplaceInFile(const std::string& path, const std::string& from, const std::string& to) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text.replace(text.find(from), from.size(), to);
  test::WriteBytes(path, text);
}

// [SECTION] Skin folders made by hand

// Skin folders as authors make them by hand, each with the fault that once kept it from
// loading as it should. The folder is the test skin "a", changed by `make`; it is loaded
// `loads` times, and the last load must show `lines` (none: no parser log).
TEST_F(SkinManagerTest, HandMadeSkinFoldersLoadAsOnACaseInsensitiveSystem) {
  struct Case {
    const char* fault;
    std::function<void(const std::string& folder)> make;
    std::vector<std::string> lines;
    int muteRegions;
    int loads = 1;
  };
  const Case cases[] = {
      {"image type in capitals, files in lower case",
       [](const std::string& f) { ReplaceInFile(f + "vxt_script.txt", "SkinImageType = bmp", "SkinImageType = BMP"); },
       {},
       8},
      {"image files named in other cases",
       [](const std::string& f) {
         Rename(f, "btn.bmp", "Btn.bmp");
         Rename(f, "mute.bmp", "MUTE.BMP");
       },
       {},
       8},
      {"script file name in capitals",
       [](const std::string& f) { Rename(f, "vxt_script.txt", "VXT_SCRIPT.TXT"); },
       {},
       8},
      {"the exact name wins over other cases",
       [](const std::string& f) { test::WriteStripsBmp(f + "Mute.bmp", 7, 6, 6); },
       {},
       8},
      {"several names in other cases: the first in byte order, with a warning",
       [](const std::string& f) {
         Rename(f, "mute.bmp", "MUTE.bmp");
         test::WriteStripsBmp(f + "Mute.bmp", 7, 6, 6);
       },
       {"Warning (#1512) : File name \"ROOT/a/mute.bmp\" matches 2 files that differ only in case; \"MUTE.bmp\" is "
        "used."},
       8},
      {"an image two buttons share is missing: each of them reports it",
       [](const std::string& f) { std::filesystem::remove(f + "mute.bmp"); },
       {"Error (#1504) : Image file \"ROOT/a/mute.bmp\" not found.",
        "Error (#1504) : Image file \"ROOT/a/mute.bmp\" not found."},
       0},
      {"the current skin loaded again reports a refused command once, as the first load did",
       [](const std::string& f) {
         ReplaceInFile(f + "vxt_script.txt", "vol.SliderType", "vol.SliderColour = 1;\nvol.SliderType");
       },
       {"Error (#1002) : Unknown script command \"SLIDERCOLOUR\" at line number 5."},
       8,
       2},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root_.Folder() + "a");
    c.make(Skin("a"));
    manager_->SetCurrentSkinFolder(root_.Folder() + "a");
    for (int load = 0; load < c.loads; ++load) {
      Answer({skin::ParserLogResult::TrySkinAnyway});
      ASSERT_TRUE(manager_->LoadSkin(root_.Folder() + "a")) << c.fault;
    }
    EXPECT_EQ(LastLines(), c.lines) << c.fault;
    EXPECT_NE(manager_->GetImage("btn"), nullptr) << c.fault;
    const skin::CPXImage* mute = manager_->GetImage("mute");
    EXPECT_EQ(mute ? mute->GetRegionCount() : 0, c.muteRegions) << c.fault;
    EXPECT_EQ(Object(kButtonId).rect, test::PaintedRect(test::kButtonColor)) << c.fault;
  }
}

// [SECTION] Scripts and images beyond the budgets

// Limits the address space to what the process uses now plus `headroom` bytes. Under
// AddressSanitizer, whose shadow memory cannot live under such a limit, nothing is limited.
void LimitAddressSpace(std::size_t headroom) {
  if (kAddressSanitizer) return;
  std::size_t pages = 0;
  // The first field of statm is the total virtual size in pages, the same quantity that RLIMIT_AS
  // bounds.
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit = pages * std::size_t(::sysconf(_SC_PAGESIZE)) + headroom;
  const rlimit bounds{limit, limit};
  // Code 3 differs from the 0 and 1 used by the test's child process, so a limit that could not be
  // set is not taken for a wrong log. The hard limit is lowered too, so call this only in a
  // process that is about to end.
  if (::setrlimit(RLIMIT_AS, &bounds) != 0) std::_Exit(3);
}

// A 8192 x 4096 8-bit checkerboard of the key and one colour: a region shape would need a
// rectangle for every other pixel.
std::string CheckerboardBmp() {
  const int width = 8192;
  const int height = 4096;
  std::string rows(std::size_t(width) * std::size_t(height), '\0');
  // The palette index is the parity of column plus row: pixel 0 is the key, pixel 1 the colour,
  // and pixel 8192, the first of the next row, the colour again. The width is a multiple of four,
  // so the BMP rows need no padding.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = char(((i % width) + (i / width)) & 1);
  return test::EncodeBmpRaw(width, height, 8, 0, {test::kKey, 0x00303030}, rows);
}

// A 4096 x 4096 24-bit picture in which every pixel has a colour of its own.
std::string NoiseBmp() {
  const std::size_t pixels = 4096 * 4096;
  std::string rows(pixels * 3, '\0');
  // There are 4096 * 4096 = 2^24 pixels, exactly as many as there are 24-bit values. Writing the
  // index itself as the three bytes, lowest first, uses each value once: pixel 0x010203 becomes 03
  // 02 01.
  for (std::size_t i = 0; i < pixels; ++i) {
    rows[i * 3] = char(i & 0xFF);
    rows[i * 3 + 1] = char(i >> 8 & 0xFF);
    rows[i * 3 + 2] = char(i >> 16 & 0xFF);
  }
  return test::EncodeBmpRaw(4096, 4096, 24, 0, {}, rows);
}

// An image beyond the engine's shape or colour budget is refused with entry 1511, within
// a few times its pixels' memory, and the load goes on to the next object (whose missing
// image is reported after it). Each load runs in a child process under a memory limit.
TEST_F(SkinManagerTest, ImagesBeyondTheBudgetAreReportedAndTheLoadGoesOn) {
  struct Case {
    const char* image;
    std::function<std::string()> bytes;
    std::size_t pixelBytes;
    std::vector<std::string> lines;
  };
  const std::string missingVol = "Error (#1504) : Image file \"ROOT/a/vol.bmp\" not found.";
  const Case cases[] = {
      {"mute.bmp",
       CheckerboardBmp,
       std::size_t{8192} * 4096 * 4,
       {"Error (#1511) : Not enough memory when loading the mute file.",
        "Error (#1511) : Not enough memory when loading the mute file.", missingVol}},
      {"DlgPos.bmp",
       NoiseBmp,
       std::size_t{4096} * 4096 * 4,
       {"Error (#1511) : Not enough memory when loading the DlgPos file.", missingVol}},
  };
  for (const Case& c : cases) {
    const std::string folder = Skin("a");
    std::filesystem::remove(folder + "vol.bmp");
    manager_->SetCurrentSkinFolder(folder);
    EXPECT_EXIT(
        {
          test::WriteBytes(folder + c.image, c.bytes());
          LimitAddressSpace(4 * c.pixelBytes);
          Answer({skin::ParserLogResult::Close});
          manager_->LoadSkin(folder);
          const std::vector<std::string> lines = LastLines();
          for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
          std::_Exit(lines == c.lines ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.image;
  }
}

// A 300 MB script without a ";" (a sparse file), and one within the size limit whose
// 45 000 objects need more memory than the process may have: each is reported with entry
// 1511, the user's choice of the default skin loads it, and the program goes on.
TEST_F(SkinManagerTest, AScriptPastItsBudgetFallsBackToTheDefaultSkin) {
  struct Case {
    const char* name;
    std::function<void(const std::string& script)> write;
    bool needsMemoryLimit;
  };
  const Case cases[] = {
      {"300 MB without a statement's end",
       [](const std::string& script) { std::filesystem::resize_file(script, std::uintmax_t{300} << 20); }, false},
      {"45 000 fonts",
       [](const std::string& script) {
         std::ofstream out(script, std::ios::app);
         for (int i = 0; i < 45000; ++i) out << "f" << i << ".FontColor=1;\n";
       },
       true},
  };
  const std::string def = Skin("default");
  manager_->SetDefaultSkinFolder(def);
  for (const Case& c : cases) {
    if (c.needsMemoryLimit && kAddressSanitizer) continue;  // the sanitizer reserves more than any limit
    const std::string folder = Skin("big");
    c.write(folder + "vxt_script.txt");
    ASSERT_LE(c.needsMemoryLimit ? std::filesystem::file_size(folder + "vxt_script.txt") : 0,
              skin::CPXSkinScript::kMaxScriptBytes);
    EXPECT_EXIT(
        {
          LimitAddressSpace(std::size_t{4} << 20);
          Answer({skin::ParserLogResult::UseDefaultSkin});
          const bool loaded = manager_->LoadSkin(folder);
          const std::vector<std::string> lines =
              dialog_.ShownLogs().empty() ? std::vector<std::string>{} : dialog_.ShownLogs().front().lines;
          for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
          const bool reported = lines == std::vector<std::string>{
                                             "Error (#1511) : Not enough memory when loading the vxt_script.txt "
                                             "file."};
          std::_Exit(loaded && manager_->CurrentSkinFolder() == def && manager_->GetImage("btn") && reported ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
  }
}

}  // namespace
}  // namespace vxt::test
