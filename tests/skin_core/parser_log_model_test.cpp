/*
 * Checks the text and choices offered to the user after a skin script has been parsed, without
 * opening a dialog. Each test builds a model from a list of log entries and two flags, one for a
 * default skin and one for a previous skin, and then only reads it. A table of cases covers the
 * three buttons, and separate tests cover the listed lines, the totals, the extra info and the
 * list width.
 */
#include "skin/core/ParserLogModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace vxt::test {
namespace {

// Puts the warnings before the errors, so with 67 warnings and 3 errors the errors sit at indexes
// 67 to 69.
std::vector<skin::SkinLogEntry> Entries(int warnings, int errors) {
  std::vector<skin::SkinLogEntry> entries;
  for (int i = 0; i < warnings; ++i)
    entries.push_back({skin::kSkinLogWarning, 1004, "warning " + std::to_string(i), ""});
  for (int i = 0; i < errors; ++i) entries.push_back({skin::kSkinLogError, 1002, "error " + std::to_string(i), ""});
  return entries;
}

// One combination of log content and available skins, with the buttons it must give; expected[0]
// describes button 1.
struct ButtonCase {
  const char* name;
  int warnings;
  int errors;
  bool defaultSkin;
  bool previousSkin;
  skin::ParserLogButton expected[3];
};

using R = skin::ParserLogResult;
// Button 1 shows only without errors and with both skins. With warnings alone and no previous
// skin, the offer to try the skin moves to button 2. Button 3 turns from "Use Default Skin" into
// "Close" when there is no default skin.
const ButtonCase kButtonCases[] = {
    {"WarningsWithDefaultAndPrevious",
     2,
     0,
     true,
     true,
     {{"Try Skin Anyway", true, R::TrySkinAnyway},
      {"Use Previous Skin", true, R::UsePreviousSkin},
      {"Use Default Skin", true, R::UseDefaultSkin}}},
    {"WarningsWithoutPrevious",
     2,
     0,
     true,
     false,
     {{"Try Skin Anyway", false, R::TrySkinAnyway},
      {"Try Skin Anyway", true, R::TrySkinAnyway},
      {"Use Default Skin", true, R::UseDefaultSkin}}},
    {"WarningsWithoutAnyFallback",
     2,
     0,
     false,
     false,
     {{"Try Skin Anyway", false, R::TrySkinAnyway},
      {"Try Skin Anyway", true, R::TrySkinAnyway},
      {"Close", true, R::Close}}},
    {"ErrorWithoutDefault",
     0,
     1,
     false,
     false,
     {{"Try Skin Anyway", false, R::TrySkinAnyway},
      {"Use Previous Skin", false, R::TrySkinAnyway},
      {"Close", true, R::Close}}},
    {"ErrorWithDefaultAndPrevious",
     1,
     1,
     true,
     true,
     {{"Try Skin Anyway", false, R::TrySkinAnyway},
      {"Use Previous Skin", true, R::UsePreviousSkin},
      {"Use Default Skin", true, R::UseDefaultSkin}}},
    // The previous skin is offered only next to the default one.
    {"ErrorWithPreviousOnly",
     0,
     1,
     false,
     true,
     {{"Try Skin Anyway", false, R::TrySkinAnyway},
      {"Use Previous Skin", false, R::TrySkinAnyway},
      {"Close", true, R::Close}}},
};

class ParserLogButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ParserLogButtons, TextsVisibilityAndResults) {
  const ButtonCase& c = GetParam();
  const skin::ParserLogModel model(Entries(c.warnings, c.errors), c.defaultSkin, c.previousSkin);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("button " + std::to_string(n));
    const skin::ParserLogButton& expected = c.expected[n - 1];
    EXPECT_EQ(model.Button(n).text, expected.text);
    EXPECT_EQ(model.Button(n).visible, expected.visible);
    // A hidden button cannot be pressed, so its result in the table is only a filler: the hidden
    // "Use Previous Skin" rows carry TrySkinAnyway.
    if (expected.visible) {
      EXPECT_EQ(model.Button(n).result, expected.result);
    }
  }
  EXPECT_EQ(skin::ParserLogModel::kClosedResult, R::Close);
}

// GoogleTest builds test names from these strings, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParserLogButtons, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParserLogModel, ListsTheFirst60OfManyEntriesAndCountsThemAll) {
  std::vector<skin::SkinLogEntry> entries = Entries(67, 3);
  // Index 59 is the last line listed. Marking it shows that the list keeps the start of the log
  // and not its end.
  entries[59].message = "the sixtieth";
  const skin::ParserLogModel model(entries, true, true);
  ASSERT_EQ(model.Lines().size(), 60u);
  EXPECT_EQ(model.Lines()[0], "Warning (#1004) : warning 0");
  EXPECT_EQ(model.Lines()[59], "Warning (#1004) : the sixtieth");
  EXPECT_EQ(model.Total(), 70);
  EXPECT_EQ(model.TotalsLine(), "Total log entries: 70 (3 errors, 67 warnings)");
  // The unlisted errors still count: "Try Skin Anyway" is not offered.
  EXPECT_FALSE(model.Button(1).visible);
}

TEST(ParserLogModel, OtherLevelsAreUnknownAndCountOnlyInTheTotal) {
  // Level 2 belongs to neither counter, so the total of 2 is more than the 1 error and 0 warnings
  // added together.
  const skin::ParserLogModel model({{skin::kSkinLogError, 1002, "bad", ""}, {2, 1013, "odd", ""}}, false, false);
  ASSERT_EQ(model.Lines().size(), 2u);
  EXPECT_EQ(model.Lines()[0], "Error (#1002) : bad");
  EXPECT_EQ(model.Lines()[1], "UNKNOWN (#1013) : odd");
  EXPECT_EQ(model.TotalsLine(), "Total log entries: 2 (1 errors, 0 warnings)");
}

TEST(ParserLogModel, ExtraInfoOfTheSelectedLine) {
  const skin::ParserLogModel model(
      {{skin::kSkinLogWarning, 1004, "w", "Object found \"T\" is not required"}, {skin::kSkinLogError, 1010, "e", ""}},
      false, false);
  EXPECT_EQ(model.ExtraInfo(std::nullopt), "Extra info: N/A");
  EXPECT_EQ(model.ExtraInfo(0), "Extra info: Object found \"T\" is not required");
  // An existing entry without extra info gives an empty text; "N/A" is kept for no selection and
  // for an index past the end, such as 2 here.
  EXPECT_EQ(model.ExtraInfo(1), "Extra info: ");
  EXPECT_EQ(model.ExtraInfo(2), "Extra info: N/A");
}

TEST(ParserLogModel, HorizontalExtentIsFivePixelsPerCharacterOfTheLongestLine) {
  const skin::ParserLogModel model({{skin::kSkinLogWarning, 1004, "ab", ""}, {skin::kSkinLogError, 1002, "abcdef", ""}},
                                   false, false);
  // The prefix counts too: "Error (#1002) : abcdef" has 22 characters, giving 110, against 20
  // characters for the warning line.
  EXPECT_EQ(model.HorizontalExtent(), 5 * static_cast<int>(std::string("Error (#1002) : abcdef").size()));
}

}  // namespace
}  // namespace vxt::test
