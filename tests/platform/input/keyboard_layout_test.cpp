// The keys that type the shortcut letters, per keyboard layout, and where the system's
// layout is read from.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input/KeyboardLayout.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

namespace vxt::platform {
namespace {

// One row of the table below: a layout and the evdev code expected for each listed letter. The
// KEY_ names follow the US positions, so {'A', KEY_Q} means that A is typed by the key where a US
// keyboard has Q.
struct LayoutCase {
  XkbLayout layout;
  // Each shortcut letter of the console (S, G, N, D, U, B, C, F, P) and two letters the
  // layout moves, with the key that types them.
  std::vector<std::pair<char, uint16_t>> keys;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter, for
// example as us(dvorak) or fr(); without it the struct would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.layout.layout << "(" << c.layout.variant << ")"; }

class LetterKeysTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LetterKeysTest, EachLetterIsTheKeyThatTypesIt) {
  std::string why;
  // A layout that cannot be loaded leaves `keys` empty and the reason in `why`, so the assertion
  // has to come before the optional is used.
  std::optional<LetterKeys> keys = LetterKeys::forLayout(GetParam().layout, &why);
  ASSERT_TRUE(keys) << why;
  for (const auto& [letter, code] : GetParam().keys) EXPECT_EQ(keys->code(letter), code) << letter;
}

// The expected keys for layouts that leave the nine shortcut letters at their US positions; us, fr
// and de below build on it.
const std::vector<std::pair<char, uint16_t>> kShortcutLettersInPlace = {{'S', KEY_S}, {'G', KEY_G}, {'N', KEY_N},
                                                                        {'D', KEY_D}, {'U', KEY_U}, {'B', KEY_B},
                                                                        {'C', KEY_C}, {'F', KEY_F}, {'P', KEY_P}};

// Takes `keys` by value, so the shared list stays unchanged: for fr the nine common letters plus
// A, Z and M give twelve pairs.
std::vector<std::pair<char, uint16_t>> with(std::vector<std::pair<char, uint16_t>> keys,
                                            std::vector<std::pair<char, uint16_t>> more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LetterKeysTest,
    testing::Values(LayoutCase{{"us", ""}, with(kShortcutLettersInPlace, {{'A', KEY_A}, {'Z', KEY_Z}})},
                    LayoutCase{{"fr", ""},
                               with(kShortcutLettersInPlace, {{'A', KEY_Q}, {'Z', KEY_W}, {'M', KEY_SEMICOLON}})},
                    LayoutCase{{"de", ""}, with(kShortcutLettersInPlace, {{'Y', KEY_Z}, {'Z', KEY_Y}})},
                    LayoutCase{{"us", "dvorak"},
                               {{'S', KEY_SEMICOLON},
                                {'G', KEY_U},
                                {'N', KEY_L},
                                {'D', KEY_H},
                                {'U', KEY_F},
                                {'B', KEY_N},
                                {'C', KEY_I},
                                {'F', KEY_Y},
                                {'P', KEY_R},
                                {'A', KEY_A}}},
                    // No key types a Latin letter: the US positions stay.
                    LayoutCase{{"ru", ""}, {{'S', KEY_S}, {'P', KEY_P}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
      // Test names may hold only letters, digits and underscores, so layout and variant are joined
      // without a separator, as in usdvorak. Rows need different joined names.
      return info.param.layout.layout + info.param.layout.variant;
    });

TEST(LetterKeysTest, ALayoutThatDoesNotExistIsRefused) {
  std::string why;
  EXPECT_FALSE(LetterKeys::forLayout({"no-such-layout", ""}, &why));
  // The message must name the refused layout, so that a user can tell which setting is wrong.
  EXPECT_NE(why.find("no-such-layout"), std::string::npos) << why;
}

TEST(SystemKeyboardLayoutTest, TheEnvironmentComesFirstThenTheKeyboardConfiguration) {
  test::TempDir dir;
  const auto config = dir / "keyboard";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the first case reads it. Its layout and variant are lists, of which the first entries count:
  // "de,us" gives de and "nodeadkeys," gives nodeadkeys.
  std::ofstream(config) << "# KEYBOARD CONFIGURATION FILE\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"de,us\"\n"
                           "XKBVARIANT=\"nodeadkeys,\"\nXKBOPTIONS=\"\"\n";
  // A null layout or variant stands for a variable that is not set.
  struct Case {
    const char* layout;
    const char* variant;
    std::filesystem::path file;
    std::string wantLayout, wantVariant;
  };
  // The second case shows that the sources are not mixed: with fr from the environment the variant
  // is empty, not the nodeadkeys that the file pairs with de. The last one falls back to us when
  // neither source gives a layout.
  for (const Case& c :
       {Case{nullptr, nullptr, config, "de", "nodeadkeys"}, Case{"fr", nullptr, config, "fr", ""},
        Case{"us", "dvorak", config, "us", "dvorak"}, Case{nullptr, nullptr, dir / "missing", "us", ""}}) {
    test::ScopedEnv layout("XKB_DEFAULT_LAYOUT", c.layout);
    test::ScopedEnv variant("XKB_DEFAULT_VARIANT", c.variant);
    const XkbLayout got = systemKeyboardLayout(c.file);
    EXPECT_EQ(got.layout, c.wantLayout) << c.file << " " << (c.layout ? c.layout : "-");
    EXPECT_EQ(got.variant, c.wantVariant) << c.file << " " << (c.layout ? c.layout : "-");
  }
}

}  // namespace
}  // namespace vxt::platform
