// Index of this file:
// [SECTION] Test families and the fixture
// [SECTION] Scripts and their log entries
// [SECTION] Files, limits and memory
// [SECTION] Defaults, reparsing and dispatch

#include "skin/core/SkinScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "skin/core/ScriptFamilies.h"
#include "skin/core/ScriptValues.h"
#include "skin_core/support/SkinTestSupport.h"

namespace vxt::test {
namespace {

// [SECTION] Test families and the fixture

// Two object families as the control Parts register them: FONT accepts FONTCOLOR, SLIDER
// accepts SLIDERTYPE. Both allocate their record before looking at the command, as a
// family may, and count live records so that a lost or doubly freed record shows.
struct FontRecord {
  // Shared by all records of this type, so it must be back at zero when a test ends or the next
  // one starts with a wrong count.
  static inline int live = 0;
  FontRecord() { ++live; }
  ~FontRecord() { --live; }
  skin::COLORREF color = 0;
  // Counts accepted commands, which tells a record updated in place from one made anew.
  int updates = 0;
};

struct SliderRecord {
  static inline int live = 0;
  SliderRecord() { ++live; }
  ~SliderRecord() { --live; }
  std::string type;
};

bool ParseFont(skin::CPXSkinScript&, skin::CPXSkinLog&, const std::string& command, const std::string& argument,
               void*& settings) {
  // Creates the record on an object's first command and gives back the same one later, so settings
  // add up over several commands.
  FontRecord& font = skin::SettingsRecord<FontRecord>(settings);
  // Commands arrive in upper case. Returning false makes the script log an unknown command, and a
  // record just made for a new object is then dropped again.
  if (command != "FONTCOLOR") return false;
  font.color = skin::ParseColor(argument);
  ++font.updates;
  return true;
}

bool ParseSlider(skin::CPXSkinScript&, skin::CPXSkinLog&, const std::string& command, const std::string& argument,
                 void*& settings) {
  SliderRecord& slider = skin::SettingsRecord<SliderRecord>(settings);
  if (command != "SLIDERTYPE") return false;
  slider.type = argument;
  return true;
}

// Each release function must name the same record type as its parser, because the script holds the
// settings as a plain void pointer and cannot check it.
void RegisterFamilies(skin::CPXSkinScript& script) {
  skin::RegisterBuiltInFamilies(script);
  script.RegisterObjectFamily("SLIDER", ParseSlider, skin::ReleasePlainSettings<SliderRecord>);
  script.RegisterObjectFamily("FONT", ParseFont, skin::ReleasePlainSettings<FontRecord>);
}

const char kScriptName[] = "vxt_script.txt";
const std::string kHeader = "ScriptVersion = 1.0;\nSkinImageType = bmp;\nSkinTransparentColor = 0xFF00FF;\n";

// Gives each test its own folder and log, and checks afterwards that no record is left alive.
class SkinScriptTest : public ::testing::Test {
 protected:
  ~SkinScriptTest() override {
    // The script owns the records, so it has to go before the counters are compared with zero.
    script_.reset();
    EXPECT_EQ(FontRecord::live, 0);
    EXPECT_EQ(SliderRecord::live, 0);
  }

  // Writes the text over the script file and parses it. The script object is made on the first
  // call and kept, so a second call in the same test is a reload and not a fresh start.
  skin::PxResult ParseText(const std::string& text) {
    folder_.Write(kScriptName, text);
    if (!script_) {
      script_ = std::make_unique<skin::CPXSkinScript>(folder_.Folder());
      RegisterFamilies(*script_);
    }
    return script_->Parse(kScriptName);
  }

  // Uses at(), so a missing entry throws and fails the test instead of reading past the end.
  const skin::SkinLogEntry& Entry(std::size_t i) { return log_.Log().Entries().at(i); }

  test::LogFixture log_;
  test::TempFolder folder_;
  std::unique_ptr<skin::CPXSkinScript> script_;
};

// [SECTION] Scripts and their log entries

struct ScriptCase {
  const char* name;
  std::string text;
  skin::PxResult result;
  // The codes of all expected log entries, in the order they are logged; empty means that nothing
  // may be logged.
  std::vector<std::int32_t> codes;
  // Runs after the codes have matched, so it may index the entries without checking their number.
  std::function<void(const skin::CPXSkinScript&, const std::vector<skin::SkinLogEntry>&)> check;
};

// A failing case names itself and shows its script, not the record's raw bytes; the
// longest scripts are cut.
void PrintTo(const ScriptCase& c, std::ostream* os) {
  // GoogleTest finds this function through the namespace of ScriptCase, so the two must stay in
  // the same one.
  constexpr std::size_t kShown = 200;
  *os << c.name << " (script \"" << c.text.substr(0, kShown) << (c.text.size() > kShown ? "...\"" : "\"") << ")";
}

// Returns null for an unknown name. The cast is unchecked, so use it only for names that belong to
// the FONT family.
const FontRecord* Font(const skin::CPXSkinScript& script, const char* name) {
  return static_cast<const FontRecord*>(script.FindObjectSettings(name));
}

const std::vector<ScriptCase>& ScriptCases() {
  using Entries = std::vector<skin::SkinLogEntry>;
  static const std::vector<ScriptCase> cases = {
      {"VersionOneDotZero",
       kHeader + "SkinName = n;\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) {
         EXPECT_EQ(s.Settings().versionMajor, 1);
         EXPECT_EQ(s.Settings().versionMinor, 0);
         EXPECT_EQ(s.Settings().skinName, "n");
         EXPECT_EQ(s.Settings().imageType, "bmp");
       }},
      {"VersionWithoutMinor",
       "ScriptVersion = 2;\nSkinImageType = bmp;\nSkinTransparentColor = 0;\nSkinName = n;\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) {
         EXPECT_EQ(s.Settings().versionMajor, 2);
         EXPECT_EQ(s.Settings().versionMinor, 0);
       }},
      {"VersionNotANumberStillCounts",
       "ScriptVersion = x;\nSkinImageType = bmp;\nSkinTransparentColor = 0;\nSkinName = n;\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) {
         // Text that is no number reads as 0, yet the version counts as given, so the error for a
         // missing version is not logged.
         EXPECT_TRUE(s.Settings().versionSet);
         EXPECT_EQ(s.Settings().versionMajor, 0);
         EXPECT_EQ(s.Settings().versionMinor, 0);
       }},
      {"VersionTooLargeIsKeptIn16Bits",
       "ScriptVersion = 65537.1e300;\nSkinImageType = bmp;\nSkinTransparentColor = 0;\nSkinName = n;\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) {
         // 65537 is 0x10001, whose low 16 bits are 1. The minor field "1e300" is far out of range
         // and gives 0.
         EXPECT_EQ(s.Settings().versionMajor, 1);
         EXPECT_EQ(s.Settings().versionMinor, 0);
       }},
      {"ColourIsReadAsRrggbb",
       "ScriptVersion = 1.0;\nSkinImageType = bmp;\nSkinTransparentColor = 0xFF0000;\n"
       "SkinOptimizationColor = 00ff00;\nSkinName = n;\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) {
         skin::COLORREF color = 0;
         EXPECT_EQ(s.GetTransparentColor(color), skin::PX_OK);
         // Red ends up in the lowest byte of a COLORREF, while the green of the optimization
         // colour below keeps its place.
         EXPECT_EQ(color, 0x000000FFu);
         EXPECT_EQ(s.GetOptimizationColor(color), skin::PX_OK);
         EXPECT_EQ(color, 0x0000FF00u);
       }},
      // "#" eats the colour and the ";": the rest joins the next line's statement, whose
      // argument is then the text between the first and the second "=".
      {"HashEatsTheColourAndTheSemicolon",
       "ScriptVersion = 1.0;\nSkinImageType = bmp;\nSkinTransparentColor = #FF0000;\nSkinName = x;\n",
       skin::PX_OK,
       {1008},
       [](const skin::CPXSkinScript& s, const Entries&) {
         // The joined statement reads "SkinTransparentColor = SkinName = x", so the colour is set
         // from the word "SkinName". The SkinName command itself never runs, which is why 1008 is
         // logged.
         EXPECT_TRUE(s.Settings().transparentColorSet);
         EXPECT_EQ(s.Settings().transparentColor, skin::ParseColor("SkinName"));
         EXPECT_EQ(s.Settings().skinName, "");
       }},
      {"SpaceAfterTheLastStatement",
       kHeader + "SkinName = x; ",
       skin::PX_E_UNEXPECTED_END,
       {1003},
       [](const skin::CPXSkinScript&, const Entries& e) {
         EXPECT_EQ(e[0].message, "Unexpected end of script file.");
         // What follows the last semicolon counts as an unfinished statement, even a single space.
         // The extra info holds that leftover text.
         EXPECT_EQ(e[0].extra, " ");
       }},
      {"SpaceBeforeATrailingComment",
       kHeader + "SkinName = x; # the end\n",
       skin::PX_E_UNEXPECTED_END,
       {1003},
       [](const skin::CPXSkinScript&, const Entries& e) { EXPECT_EQ(e[0].extra, " "); }},
      {"MissingFinalSemicolon",
       kHeader + "SkinName = x",
       skin::PX_E_UNEXPECTED_END,
       {1003},
       [](const skin::CPXSkinScript&, const Entries& e) { EXPECT_EQ(e[0].extra, "SkinName = x"); }},
      {"StatementOverTwoLinesUsesTheSecondLine",
       kHeader + "SkinName =\nSnow falling on wood;\nSkinBogus =\n1;\n",
       skin::PX_OK,
       {1002},
       [](const skin::CPXSkinScript& s, const Entries& e) {
         EXPECT_EQ(s.Settings().skinName, "Snow falling on wood");
         EXPECT_EQ(e[0].message, "Unknown script command \"SKINBOGUS\" at line number 7.");
         EXPECT_EQ(e[0].extra, "Object=\"\", Function=\"SKINBOGUS\", Argument=\"1\".");
       }},
      {"TwoStatementsOnOneLineRunInOrder",
       kHeader + "SkinName = a; SkinAuthor = b; SkinDescription = one;SkinDescription = two;\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) {
         EXPECT_EQ(s.Settings().skinName, "a");
         EXPECT_EQ(s.Settings().skinAuthor, "b");
         // A repeated command replaces the earlier value without a log entry.
         EXPECT_EQ(s.Settings().skinDescription, "two");
       }},
      {"CommentsOnly",
       "# nothing but comments\n\n#\n",
       skin::PX_OK,
       {1005, 1006, 1007, 1008},
       [](const skin::CPXSkinScript&, const Entries& e) {
         // Required settings are checked in a fixed order once the text has been read. Missing
         // ones are logged as errors, but Parse still returns PX_OK, so a caller has to look at
         // the log as well.
         EXPECT_EQ(e[0].message, "The script version must be specified.");
         EXPECT_EQ(e[0].extra, "Please add a command like \"ScriptVersion = 1.0;\" in the script file.");
         EXPECT_EQ(e[1].message, "The image extension must be specified.");
         EXPECT_EQ(e[1].extra, "Please add a command like \"SkinImageType = bmp;\" in the script file.");
         EXPECT_EQ(e[2].message, "The transparent color must be specified.");
         EXPECT_EQ(e[2].extra, "Please add a command like \"SkinTransparentColor = 0xFF00FF;\" in the script file.");
         EXPECT_EQ(e[3].message, "The skin must have a name.");
         EXPECT_EQ(e[3].extra, "Please add a command like \"SkinName = Snow falling on wood;\"");
         for (const skin::SkinLogEntry& entry : e) EXPECT_EQ(entry.level, skin::kSkinLogError);
       }},
      {"ObjectGivenToASimpleFamily",
       kHeader + "Title.SkinName = x;\n",
       skin::PX_OK,
       {1004},
       [](const skin::CPXSkinScript& s, const Entries& e) {
         // The needless object name only brings a warning; the command is still carried out.
         EXPECT_EQ(s.Settings().skinName, "x");
         EXPECT_EQ(e[0].level, skin::kSkinLogWarning);
         EXPECT_EQ(e[0].message, "Object not required at line number 4.");
         EXPECT_EQ(e[0].extra, "Object found \"TITLE\" is not required with command \"SKINNAME\".");
       }},
      {"ObjectFamilyWithoutObject",
       kHeader + "SkinName = n;\nFontColor = 0x000000;\n",
       skin::PX_OK,
       {1009},
       [](const skin::CPXSkinScript&, const Entries& e) {
         EXPECT_EQ(e[0].message, "Object required at line number 5.");
         EXPECT_EQ(e[0].extra, "Object not found with command \"FONTCOLOR\".");
       }},
      {"ObjectNameInTwoFamilies",
       kHeader + "SkinName = n;\nTitle.FontColor = 0x0000FF;\nTitle.SliderType = HORIZONTAL;\n",
       skin::PX_OK,
       {1010},
       [](const skin::CPXSkinScript& s, const Entries& e) {
         EXPECT_EQ(e[0].message, "Object name \"TITLE\" is used twice for two different types of control.");
         EXPECT_EQ(e[0].extra, "");
         // Asserted and not just expected, because the next line reads through the pointer.
         ASSERT_NE(Font(s, "Title"), nullptr);  // keeps its first family and settings
         EXPECT_EQ(Font(s, "Title")->color, 0x00FF0000u);
       }},
      {"CommandRefusedByItsFamily",
       kHeader + "SkinName = n;\nVolume.SliderColour = 1;\n",
       skin::PX_OK,
       {1002},
       [](const skin::CPXSkinScript& s, const Entries& e) {
         EXPECT_EQ(e[0].message, "Unknown script command \"SLIDERCOLOUR\" at line number 5.");
         EXPECT_EQ(e[0].extra, "Object=\"VOLUME\", Function=\"SLIDERCOLOUR\", Argument=\"1\".");
         // SLIDERCOLOUR reaches the SLIDER family by its prefix, and ParseSlider makes a record
         // before it refuses the command. The new object must not remain, and the count in the
         // fixture's destructor shows that its record was freed.
         EXPECT_EQ(s.FindObjectSettings("Volume"), nullptr);
       }},
      {"TabBeforeTheEqualsSign",
       kHeader + "SkinName = n;\nTitle.FontColor\t= 0x000000;\n",
       skin::PX_OK,
       {1002},
       [](const skin::CPXSkinScript& s, const Entries& e) {
         // Only spaces are removed from a command, not tabs. "FONTCOLOR\t" still reaches the FONT
         // family by its prefix but is not equal to FONTCOLOR, so it is refused.
         EXPECT_EQ(e[0].message, "Unknown script command \"FONTCOLOR\t\" at line number 5.");
         EXPECT_EQ(s.FindObjectSettings("Title"), nullptr);
       }},
      {"NamesIgnoreCaseAndSpaces",
       kHeader + "skin name = n;\ntitle . font color = 0x0000FF;\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) {
         EXPECT_EQ(s.Settings().skinName, "n");
         ASSERT_NE(Font(s, "Title"), nullptr);
         // Both searches must return the same record, since looking up an object ignores case.
         EXPECT_EQ(Font(s, "TITLE"), Font(s, "title"));
         EXPECT_EQ(Font(s, "Title")->color, 0x00FF0000u);
       }},
      {"ArgumentKeepsCaseAndInnerSpaces",
       kHeader + "SkinName =   Snow  Falling \t;\nSkinAuthor = a = b;\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) {
         // Spaces and tabs are trimmed at both ends only; the double space inside stays.
         EXPECT_EQ(s.Settings().skinName, "Snow  Falling");
         EXPECT_EQ(s.Settings().skinAuthor, "a");  // the argument ends at the second "="
       }},
      {"StatementsThatCannotBeSplit",
       kHeader + "SkinName = n;\nSkinAuthor;\nSkinAuthor = ;\n;\n",
       skin::PX_OK,
       {1002, 1002, 1002},
       [](const skin::CPXSkinScript&, const Entries& e) {
         // No equals sign, no argument and an empty statement all end as unknown commands, with
         // the missing parts shown as empty text. Parsing goes on after each of them.
         EXPECT_EQ(e[0].message, "Unknown script command \"SKINAUTHOR\" at line number 5.");
         EXPECT_EQ(e[0].extra, "Object=\"\", Function=\"SKINAUTHOR\", Argument=\"\".");
         EXPECT_EQ(e[1].message, "Unknown script command \"SKINAUTHOR\" at line number 6.");
         EXPECT_EQ(e[2].message, "Unknown script command \"\" at line number 7.");
       }},
      {"SkinCommandsAreComparedWhole",
       kHeader + "SkinName = n;\nSkinAuthorUrl = u;\nSkinAuthor = a;\nSkinAuthorEmail = e;\nSkinAuthorX = 1;\n"
                 "ScriptVersionX = 1;\n",
       skin::PX_OK,
       {1002, 1002},
       [](const skin::CPXSkinScript& s, const Entries&) {
         // SKINAUTHOR is also the start of SKINAUTHORURL and SKINAUTHOREMAIL, so matching by
         // prefix would put values in the wrong setting. The two commands ending in X are refused
         // for the same reason.
         EXPECT_EQ(s.Settings().skinAuthorUrl, "u");
         EXPECT_EQ(s.Settings().skinAuthor, "a");
         EXPECT_EQ(s.Settings().skinAuthorEmail, "e");
       }},
      {"WindowsLineEnds",
       "ScriptVersion = 1.0;\r\nSkinImageType = bmp;\r\nSkinTransparentColor = 0;\r\nSkinName = n;\r\n",
       skin::PX_OK,
       {},
       [](const skin::CPXSkinScript& s, const Entries&) { EXPECT_EQ(s.Settings().skinName, "n"); }},
      {"LineLongerThan1023Characters",
       kHeader + "SkinDescription = " + std::string(3000, 'd') + "; SkinName = n; # " + std::string(2000, ';') +
           "SkinAuthor = lost;\nSkinBogus = 1;\n",
       skin::PX_OK,
       {1002},
       [](const skin::CPXSkinScript& s, const Entries& e) {
         EXPECT_EQ(s.Settings().skinDescription, std::string(3000, 'd'));
         EXPECT_EQ(s.Settings().skinName, "n");
         // This command stands on the same long line behind the "#", so it is still part of the
         // comment, however many semicolons come before it.
         EXPECT_EQ(s.Settings().skinAuthor, "");
         EXPECT_EQ(e[0].message, "Unknown script command \"SKINBOGUS\" at line number 5.");
       }},
  };
  return cases;
}

// Adds the parameter to the fixture in a class of its own, so SkinScriptTest stays usable with
// TEST_F.
class SkinScriptCases : public SkinScriptTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(SkinScriptCases, SettingsAndLogEntries) {
  const ScriptCase& c = GetParam();
  EXPECT_EQ(ParseText(c.text), c.result);
  // An assertion, so the test stops here when the codes differ; the checks index the entries and
  // would otherwise read ones that do not exist.
  ASSERT_EQ(log_.Codes(), c.codes);
  if (c.check) c.check(*script_, log_.Log().Entries());
}

INSTANTIATE_TEST_SUITE_P(Scripts, SkinScriptCases, ::testing::ValuesIn(ScriptCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Files, limits and memory

TEST_F(SkinScriptTest, MissingScriptFileIsLoggedWithItsPath) {
  skin::CPXSkinScript script(folder_.Folder());
  RegisterFamilies(script);
  EXPECT_EQ(script.Parse(kScriptName), skin::PX_E_FILE_NOT_FOUND);
  ASSERT_EQ(log_.Codes(), std::vector<std::int32_t>{1001});
  EXPECT_EQ(Entry(0).message, "Script file not found.");
  // The path is the folder followed directly by the file name, with no separator added in between.
  EXPECT_EQ(Entry(0).extra, folder_.Folder() + kScriptName);
}

TEST_F(SkinScriptTest, AFolderInPlaceOfTheScriptIsNotAScript) {
  // The path exists, so a test for existence alone would not be enough to tell that there is no
  // script to read.
  std::filesystem::create_directory(folder_.Path() / kScriptName);
  skin::CPXSkinScript script(folder_.Folder());
  EXPECT_EQ(script.Parse(kScriptName), skin::PX_E_FILE_NOT_FOUND);
  EXPECT_EQ(log_.Codes(), std::vector<std::int32_t>{1001});
}

// A script of the largest size is read; one byte more is refused unread with entry 1511.
TEST_F(SkinScriptTest, AScriptPastTheSizeLimitIsRefusedUnread) {
  // The closing "#" turns all the padding into a comment. Without it, the filler would be an
  // unfinished statement and Parse would report an unexpected end.
  const std::string named = kHeader + "SkinName = n;\n#";
  std::string script = named + std::string(skin::CPXSkinScript::kMaxScriptBytes - named.size(), 'x');
  ASSERT_EQ(ParseText(script), skin::PX_OK);
  EXPECT_EQ(script_->Settings().skinName, "n");
  EXPECT_TRUE(log_.Codes().empty());

  ASSERT_EQ(ParseText(script + "x"), skin::PX_E_RESOURCE);
  ASSERT_EQ(log_.Codes(), std::vector<std::int32_t>{1511});
  EXPECT_EQ(Entry(0).message, "Not enough memory when loading the vxt_script.txt file.");
  // The first parse had set the name to "n". A refused file still resets the settings, so no
  // values of the previous script remain.
  EXPECT_EQ(script_->Settings().skinName, "");
}

// A family that runs out of memory after making a new object's record: the failure goes up
// to the skin manager, and every record is freed exactly once, with the script.
bool ParseFailing(skin::CPXSkinScript&, skin::CPXSkinLog&, const std::string&, const std::string&, void*& settings) {
  // The record has to exist before the throw, since the test is about who frees it.
  skin::SettingsRecord<SliderRecord>(settings);
  throw std::bad_alloc();
}

TEST_F(SkinScriptTest, AFamilyOutOfMemoryLeavesEveryRecordOwnedOnce) {
  // Title comes first so that a finished object already exists when Big fails.
  folder_.Write(kScriptName, kHeader + "Title.FontColor = 1;\nBig.FailingSize = 1;\n");
  auto script = std::make_unique<skin::CPXSkinScript>(folder_.Folder());
  RegisterFamilies(*script);
  script->RegisterObjectFamily("FAILING", ParseFailing, skin::ReleasePlainSettings<SliderRecord>);
  EXPECT_THROW(script->Parse(kScriptName), std::bad_alloc);
  // The record of the failed object is gone as soon as the exception has left Parse, while Title's
  // record stays with the script until the reset below.
  EXPECT_EQ(SliderRecord::live, 0);
  EXPECT_EQ(FontRecord::live, 1);
  script.reset();
  EXPECT_EQ(FontRecord::live, 0);
}

// [SECTION] Defaults, reparsing and dispatch

TEST_F(SkinScriptTest, UnsetColoursAndImageTypeGiveTheirDefaults) {
  ASSERT_EQ(ParseText("SkinName = n;\n"), skin::PX_OK);
  skin::COLORREF color = 0;
  EXPECT_EQ(script_->GetTransparentColor(color), skin::PX_E_NO_TRANSPARENT_COLOR);
  // The getter fills in the default even when it returns an error code, so the colour can be used
  // either way.
  EXPECT_EQ(color, 0x00FF00FFu);
  EXPECT_EQ(script_->GetOptimizationColor(color), skin::PX_E_NO_OPTIMIZATION_COLOR);
  EXPECT_EQ(color, 0x00FE00FEu);
  std::string imageType;
  script_->GetImageType(imageType);
  EXPECT_EQ(imageType, "BMP");
  // -1 means that no version was given, unlike the 0 that an unreadable version leaves.
  EXPECT_EQ(script_->Settings().versionMajor, -1);
}

// A reload starts the settings again from their defaults, while script objects keep their
// records and get them back to update in place.
TEST_F(SkinScriptTest, ReparseResetsSettingsAndUpdatesObjectsInPlace) {
  ASSERT_EQ(ParseText(kHeader + "SkinName = first;\nTitle.FontColor = 0x0000FF;\n"), skin::PX_OK);
  // Kept across the reload to compare addresses, and read again afterwards through the same
  // pointer.
  const FontRecord* before = Font(*script_, "Title");
  ASSERT_NE(before, nullptr);
  RegisterFamilies(*script_);  // the skin manager registers the families again on each load
  // Leaves only the entries of the second parse to be checked.
  log_.Log().Clear();

  ASSERT_EQ(ParseText(kHeader + "Title.FontColor = 0x00FF00;\n"), skin::PX_OK);
  // The second script has no SkinName, and the name from the first parse must not hide that.
  EXPECT_EQ(log_.Codes(), std::vector<std::int32_t>{1008});
  EXPECT_EQ(script_->Settings().skinName, "");
  EXPECT_EQ(Font(*script_, "Title"), before);
  EXPECT_EQ(before->color, 0x0000FF00u);
  // One update from each parse on the same record; a new record would show 1.
  EXPECT_EQ(before->updates, 2);
  EXPECT_EQ(FontRecord::live, 1);
}

TEST_F(SkinScriptTest, DispatchResults) {
  skin::CPXSkinScript script(folder_.Folder());
  RegisterFamilies(script);
  // Dispatch takes a statement that is already split, with the command in upper case, as parsing
  // would pass it on.
  EXPECT_EQ(script.Dispatch("", "SKINNAME", "n"), skin::PX_OK);
  EXPECT_EQ(script.Dispatch("TITLE", "FONTCOLOR", "1"), skin::PX_OK);
  EXPECT_EQ(script.Dispatch("", "FONTCOLOR", "1"), skin::PX_E_OBJECT_REQUIRED);
  // TITLE already belongs to the FONT family through the line above, so the order of these calls
  // matters.
  EXPECT_EQ(script.Dispatch("TITLE", "SLIDERTYPE", "VERTICAL"), skin::PX_E_NAME_REUSED);
  // FONTSIZE finds the FONT family and is refused by it, while WHATEVER finds no family at all;
  // both give the same result and code 1002.
  EXPECT_EQ(script.Dispatch("TITLE", "FONTSIZE", "1"), skin::PX_E_UNKNOWN_COMMAND);
  EXPECT_EQ(script.Dispatch("", "WHATEVER", "1"), skin::PX_E_UNKNOWN_COMMAND);
  EXPECT_EQ(log_.Codes(), (std::vector<std::int32_t>{1009, 1010, 1002, 1002}));
  EXPECT_EQ(script.Settings().skinName, "n");
  // The refused FONTSIZE left the existing record in place.
  ASSERT_NE(Font(script, "Title"), nullptr);
  // Only the accepted FONTCOLOR counts. ParseFont returns before the counter when it refuses
  // FONTSIZE.
  EXPECT_EQ(Font(script, "Title")->updates, 1);
  // A name handed straight to Dispatch keeps its case, so "Title" is an object of its own;
  // a search ignoring case still finds the first of the two.
  EXPECT_EQ(script.Dispatch("Title", "FONTCOLOR", "2"), skin::PX_OK);
  EXPECT_EQ(log_.Codes(), (std::vector<std::int32_t>{1009, 1010, 1002, 1002}));
  EXPECT_EQ(Font(script, "title"), Font(script, "TITLE"));
  // The colour "1" is blue 1, stored as 0x00010000. The second object was given "2", so this value
  // shows which of the two was found.
  EXPECT_EQ(Font(script, "title")->color, 0x00010000u);
}

}  // namespace
}  // namespace vxt::test
