/*
 * Pins down the small text helpers that script parsing builds on: splitting fields, reading
 * numbers and colours, trimming and comparing without case. The helpers accept malformed text and
 * return an empty field or zero, so many rows here are odd inputs on purpose.
 */
#include "skin/core/ScriptValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace vxt::test {
namespace {

TEST(ScriptValues, GetFieldCountsFieldsBetweenSeparators) {
  struct Case {
    const char* text;
    std::size_t index;
    const char* field;
  } const cases[] = {
      {"a.b.c", 0, "a"}, {"a.b.c", 1, "b"}, {"a.b.c", 2, "c"}, {"a.b.c", 3, ""}, {"abc", 0, "abc"},
      {"abc", 1, ""},    {".b", 0, ""},     {"a.", 1, ""},     {"", 0, ""},      {"a..c", 2, "c"},
  };
  // A missing field and an empty one look the same: index 3 of "a.b.c" and index 1 of "a." both
  // give "".
  for (const Case& c : cases) {
    EXPECT_EQ(skin::GetField(c.text, '.', c.index), c.field) << c.text << " #" << c.index;
  }
  EXPECT_EQ(skin::CountChar("a;b;;c", ';'), 3u);
  EXPECT_EQ(skin::CountChar("", ';'), 0u);
}

TEST(ScriptValues, GetFieldNumberTakesTheLongestNumericPrefix) {
  EXPECT_DOUBLE_EQ(skin::GetFieldNumber("1.0", '.', 0), 1.0);
  EXPECT_DOUBLE_EQ(skin::GetFieldNumber("1.0", '.', 1), 0.0);
  EXPECT_DOUBLE_EQ(skin::GetFieldNumber(" 12px,3", ',', 0), 12.0);
  EXPECT_DOUBLE_EQ(skin::GetFieldNumber("a,-2.5e1", ',', 1), -25.0);
  EXPECT_DOUBLE_EQ(skin::GetFieldNumber("x", ',', 0), 0.0);
  EXPECT_DOUBLE_EQ(skin::GetFieldNumber("1", ',', 5), 0.0);
}

// A decimal comma in the process's locale must not change how the script reads numbers.
TEST(ScriptValues, GetFieldNumberIgnoresTheProcessLocale) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const char* german = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      german = name;
      break;
    }
  }
  if (!german) GTEST_SKIP() << "no locale with a decimal comma installed";
  // The value is read before the locale is restored and checked only afterwards, so a failure
  // cannot leave the changed locale to later tests.
  const double value = skin::GetFieldNumber("2.5;x", ';', 0);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_DOUBLE_EQ(value, 2.5) << "under " << german;
}

TEST(ScriptValues, RemoveSpacesKeepsTabs) {
  std::string text = " font\tcolor  x ";
  skin::RemoveSpaces(text);
  EXPECT_EQ(text, "font\tcolorx");
}

TEST(ScriptValues, ParseDigitsSkipsWhatIsNotADigitAndWraps) {
  EXPECT_EQ(skin::ParseDigits("0xFF00FF", 16), 0xFF00FFu);
  EXPECT_EQ(skin::ParseDigits("ff-00-ff", 16), 0xFF00FFu);
  EXPECT_EQ(skin::ParseDigits("1 2a3", 10), 123u);
  // The 2 is no binary digit and is skipped, which leaves 101, or 5.
  EXPECT_EQ(skin::ParseDigits("1012", 2), 0b101u);
  EXPECT_EQ(skin::ParseDigits("zz", 36), 35u * 36u + 35u);
  EXPECT_EQ(skin::ParseDigits("100000000", 16), 0u);  // 2^32 wraps
  // Bases 1 and 37 lie just outside the accepted range, and the result is zero whatever the digits
  // are.
  EXPECT_EQ(skin::ParseDigits("123", 1), 0u);
  EXPECT_EQ(skin::ParseDigits("123", 37), 0u);
}

TEST(ScriptValues, ParseColorSwapsRedAndBlue) {
  EXPECT_EQ(skin::ParseColor("0xFF0000"), 0x000000FFu);
  EXPECT_EQ(skin::ParseColor("0x0000FF"), 0x00FF0000u);
  // Red 0x12 moves to the lowest byte and blue 0x56 to the third, while green 0x34 stays in the
  // middle.
  EXPECT_EQ(skin::ParseColor("123456"), 0x00563412u);
  EXPECT_EQ(skin::ParseColor("AB123456"), 0x00563412u);  // bits above 24 are lost
  EXPECT_EQ(skin::ParseColor(""), 0u);
}

TEST(ScriptValues, CaseAndWhiteSpaceHelpers) {
  // The byte 0xE9 is outside ASCII and must pass through unchanged.
  EXPECT_EQ(skin::ToUpperAscii("Skin name\xe9"), "SKIN NAME\xe9");
  EXPECT_EQ(skin::TrimWhiteSpace(" \t a b \r\n"), "a b");
  EXPECT_EQ(skin::TrimWhiteSpace("   "), "");
  EXPECT_TRUE(skin::StartsWithIgnoringCase("SliderType", "SLIDER"));
  // The text is shorter than the prefix, so it cannot match.
  EXPECT_FALSE(skin::StartsWithIgnoringCase("SLIDE", "SLIDER"));
  EXPECT_TRUE(skin::EqualsIgnoringCase("blackFont", "BLACKFONT"));
  EXPECT_FALSE(skin::EqualsIgnoringCase("blackFont", "BLACKFONTS"));
}

}  // namespace
}  // namespace vxt::test
