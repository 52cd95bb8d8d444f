/*
 * Feeds short scripts to the parser with the built-in and control families registered, then checks
 * both halves of the outcome: the settings stored for an object and the codes logged on the way. A
 * test calls the fixture's Parse, finds settings by type and object name with FindFamilySettings,
 * and compares Codes with the expected list, which follows script order. Many expectations pin
 * down how lenient each family is with bad values, and the families differ in this, so a rule seen
 * in one must not be assumed for another.
 */
#include <gtest/gtest.h>

#include <memory>

#include "skin/core/ScriptFamilies.h"
#include "skin/core/SkinScript.h"
#include "skin/manager/ComboBoxFamily.h"
#include "skin/manager/ControlFamilies.h"
#include "skin/manager/Font.h"
#include "skin/manager/HeadingFamily.h"
#include "skin/manager/InfoBoxFamily.h"
#include "skin/manager/ProgressFamily.h"
#include "skin/manager/ScrollBarFamily.h"
#include "skin/manager/SliderFamily.h"
#include "skin_core/support/SkinTestSupport.h"

namespace vxt::test {
namespace {

constexpr char kHeader[] =
    "ScriptVersion = 1.0; SkinImageType = bmp; SkinTransparentColor = 0xFF00FF; SkinName = Test;\n";

class ControlFamilies : public ::testing::Test {
 protected:
  // Parses the header and `body` with every family registered; the log keeps the entries.
  skin::CPXSkinScript& Parse(const std::string& body) {
    folder_.Write("vxt_script.txt", kHeader + body + "\n");
    // A second call within one test destroys the script the first call returned.
    script_ = std::make_unique<skin::CPXSkinScript>(folder_.Folder());
    skin::RegisterBuiltInFamilies(*script_);
    skin::RegisterControlFamilies(*script_);
    // The result is PX_OK even when commands were refused, so faults in a test's script show up
    // only in the log.
    EXPECT_EQ(script_->Parse("vxt_script.txt"), skin::PX_OK);
    return *script_;
  }
  std::vector<std::int32_t> Codes() const { return log_.Codes(); }

  test::TempFolder folder_;
  test::LogFixture log_;
  // Members are destroyed in reverse order, so the script goes before the log and the folder it
  // was read from.
  std::unique_ptr<skin::CPXSkinScript> script_;
};

TEST_F(ControlFamilies, SliderCommands) {
  const skin::CPXSkinScript& script = Parse(
      "Volume.SliderType = Vert ical; Volume.SliderDownSpace = 4; Volume.SliderUpSpace = 7x;"
      "Volume.SliderMagnetOffset = -2; Volume.SliderThumbOffset = 2.9, -1.5;"
      "Pan.SliderThumbOffset = 3; Pan.SliderType = diagonal; Pan.SliderColour = 1;");
  const auto* volume = skin::FindFamilySettings<skin::CPXSliderSettings>(script, "volume");
  ASSERT_NE(volume, nullptr);
  // Blanks inside the word do not matter: "Vert ical" still counts as vertical.
  EXPECT_EQ(volume->type, 1);
  EXPECT_EQ(volume->startSpace, 4);
  // The number is read up to the first character that does not belong to it, so 7x gives 7 and no
  // log entry.
  EXPECT_EQ(volume->endSpace, 7);
  EXPECT_EQ(volume->magnetOffset, -2);
  // Fractions are cut toward zero: 2.9 becomes 2 and -1.5 becomes -1.
  EXPECT_EQ(volume->thumbOffsetX, 2);
  EXPECT_EQ(volume->thumbOffsetY, -1);
  const auto* pan = skin::FindFamilySettings<skin::CPXSliderSettings>(script, "PAN");
  ASSERT_NE(pan, nullptr);
  // One value instead of two is reported, yet the value that is there is kept and the other stays
  // 0.
  EXPECT_EQ(pan->thumbOffsetX, 3);
  EXPECT_EQ(pan->thumbOffsetY, 0);
  EXPECT_EQ(pan->type, 0);
  // In order: the thumb offset short of a value, the unsupported type, the unknown command.
  EXPECT_EQ(Codes(), (std::vector<std::int32_t>{1012, 1011, 1002}));
  EXPECT_EQ(log_.Log().Entries()[1].message, "Slider type \"diagonal\" not supported.");
}

// Each attribute word changes the font as the words before it left it: BOLD sets weight 700,
// ITALIC the slant, and a later REGULAR takes back either one.
TEST_F(ControlFamilies, FontAttributesApplyInScriptOrder) {
  const skin::CPXSkinScript& script = Parse(
      "Plain.FontColor = 0x102030;"
      "BoldItalic.FontAttributes = bold | Italic;"
      "BoldRegular.FontAttributes = BOLD|REGULAR;"
      "ItalicRegular.FontAttributes = ITALIC|REGULAR;"
      "Small.FontAttributes = BOLD; Small.FontType = 80, Arial;"
      "Odd.FontAttributes = ITALIC|SHADOW|BOLD;");
  const auto font = [&](const char* name) { return skin::FindFamilySettings<skin::CPXFont>(script, name)->logFont; };
  const skin::CPXFont* plain = skin::FindFamilySettings<skin::CPXFont>(script, "Plain");
  ASSERT_NE(plain, nullptr);
  // Scripts write colours as red, green, blue, while COLORREF has red in the low byte, so 0x102030
  // is stored as 0x00302010.
  EXPECT_EQ(plain->color, 0x00302010u);
  EXPECT_EQ(plain->logFont, (skin::PxLogFont{100, 400, false, "MS Sans Serif"}));
  EXPECT_EQ(font("BoldItalic"), (skin::PxLogFont{100, 700, true, "MS Sans Serif"}));
  EXPECT_EQ(font("BoldRegular"), (skin::PxLogFont{100, 400, false, "MS Sans Serif"}));
  EXPECT_EQ(font("ItalicRegular"), (skin::PxLogFont{100, 400, false, "MS Sans Serif"}));
  // FontType after the attributes replaces only the size and the face; the weight of 700 survives.
  EXPECT_EQ(font("Small"), (skin::PxLogFont{80, 700, false, "Arial"}));
  EXPECT_EQ(font("Odd"), (skin::PxLogFont{100, 700, true, "MS Sans Serif"}));
  // The unknown word is only a warning, and the words after it still apply.
  ASSERT_EQ(Codes(), std::vector<std::int32_t>{1013});
  EXPECT_EQ(log_.Log().Entries()[0].level, skin::kSkinLogWarning);
  EXPECT_EQ(log_.Log().Entries()[0].message, "Argument \"SHADOW\" is not recognize or not supported.");

  const QFont small = skin::FindFamilySettings<skin::CPXFont>(script, "Small")->CreateFont();
  EXPECT_EQ(small.family(), "Arial");
  // The stored size counts tenths of a point, so 80 gives a QFont of 8.0 points.
  EXPECT_DOUBLE_EQ(small.pointSizeF(), 8.0);
  EXPECT_EQ(small.weight(), QFont::Bold);
}

TEST_F(ControlFamilies, InfoBoxLooksReplaceTheirKey) {
  const skin::CPXSkinScript& script = Parse(
      "Title.FontColor = 0;"
      "Box.InfoBoxSetLook = 1, Title, 1, 2, 3, 4, left;"
      "Box.InfoBoxSetLook = 2, Title, 0, 0, 0, 0, CENTER;"
      "Box.InfoBoxSetLook = 1, Title, 5, 6, 7, 8, Right;"
      "Box.InfoBoxAnything = x;");
  const auto* box = skin::FindFamilySettings<skin::CPXInfoBoxSettings>(script, "BOX");
  ASSERT_NE(box, nullptr);
  // Three looks were set, but the second one for key 1 removes the first and is added at the end,
  // which leaves key 2 in front.
  ASSERT_EQ(box->looks.size(), 2u);
  EXPECT_EQ(box->looks[0].key, 2);
  EXPECT_EQ(box->looks[0].alignment, 1);
  EXPECT_EQ(box->looks[1].key, 1);
  EXPECT_EQ(box->looks[1].values, (std::array<int, 4>{5, 6, 7, 8}));
  EXPECT_EQ(box->looks[1].alignment, 2);
  // The look points at the font's own settings object, found without regard to case.
  EXPECT_EQ(box->looks[1].font, skin::FindFamilySettings<skin::CPXFont>(script, "title"));
  // InfoBoxAnything leaves no entry here, unlike the unknown slider command, which is logged as
  // 1002.
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ControlFamilies, InfoBoxLookProblems) {
  const skin::CPXSkinScript& script = Parse(
      "Box.InfoBoxSetLook = 1, Title, 1, 2, 3, 4;"
      "Box.InfoBoxSetLook = 1, Later, 1, 2, 3, 4, middle;"
      "Later.FontColor = 0;"
      "Slide.SliderType = vertical;"
      "Box.InfoBoxSetLook = 2, Slide, 1, 2, 3, 4, left;");
  // The look without an alignment gives 1012 and 1002. The next gives 1014 for its font and 1013
  // for "middle", and the last gives 1014 for its font.
  EXPECT_EQ(Codes(), (std::vector<std::int32_t>{1012, 1002, 1014, 1013, 1014}));
  const auto* box = skin::FindFamilySettings<skin::CPXInfoBoxSettings>(script, "BOX");
  ASSERT_NE(box, nullptr);
  // Only the look short of a field is dropped; a bad font or alignment is reported but the look
  // stays.
  ASSERT_EQ(box->looks.size(), 2u);
  EXPECT_EQ(box->looks[0].font, nullptr);  // declared after its use
  EXPECT_EQ(box->looks[0].alignment, 0);
  EXPECT_EQ(box->looks[1].font, nullptr);  // a slider is no font
}

TEST_F(ControlFamilies, ProgressScrollBarAndComboBox) {
  const skin::CPXSkinScript& script = Parse(
      "Bar.ProgressType = V ertiCAL; Bar.ProgressLeftSpace = abc; Bar.ProgressUpSpace = 12;"
      "Other.ProgressType = round;"
      "Scroll.ScrollBarType = horizontal; Scroll2.ScrollBarType = sideways;"
      "Combo.ComboBoxColorHighlight = 0x0000FF; Combo.ComboBoxColorHighlightBack = 00FF00;"
      "Combo.ComboBoxLineSpacing = 3; Combo.ComboBoxBorderSize = 1.5, 2.4, 3, 4;"
      "Combo.ComboBoxTextBorders = 1, 2, 3;");
  const auto* bar = skin::FindFamilySettings<skin::CPXProgressSettings>(script, "Bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->type, 1);
  // Text without a number reads as 0 and is not logged.
  EXPECT_EQ(bar->startSpace, 0);
  EXPECT_EQ(bar->endSpace, 12);
  EXPECT_EQ(skin::FindFamilySettings<skin::CPXScrollBarSettings>(script, "Scroll")->type, 0);
  // An unknown scroll bar type ends up as 1, while an unknown slider type ends up as 0.
  EXPECT_EQ(skin::FindFamilySettings<skin::CPXScrollBarSettings>(script, "Scroll2")->type, 1);
  const auto* combo = skin::FindFamilySettings<skin::CPXComboSettings>(script, "Combo");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->highlightColor, 0x00FF0000u);
  // The 0x prefix is optional: 00FF00 is still read as hexadecimal.
  EXPECT_EQ(combo->highlightBackColor, 0x0000FF00u);
  EXPECT_EQ(combo->lineSpacing, 3);
  // Border sizes are rounded, 1.5 and 2.4 both to 2, whereas slider offsets are cut.
  EXPECT_EQ(combo->borderSize, (std::array<int, 4>{2, 2, 3, 4}));
  // Three values of four refuse the whole command, so the default of 5 stays on each side, unlike
  // the slider's thumb offset, which keeps a partial value.
  EXPECT_EQ(combo->textBorders, (std::array<int, 4>{5, 5, 5, 5}));
  EXPECT_EQ(Codes(), (std::vector<std::int32_t>{1016, 1017, 1012}));
  // The type is part of the lookup: Combo exists, but it has no slider settings.
  EXPECT_EQ(skin::FindFamilySettings<skin::CPXSliderSettings>(script, "Combo"), nullptr);
}

TEST_F(ControlFamilies, HeadingCommands) {
  const skin::CPXSkinScript& script = Parse(
      "Voice.HeadingText = 1061; Voice.HeadingFont = small; Voice.HeadingPage = 1;"
      "Voice.HeadingRect = 26, 62, 205, 77; Voice.HeadingArea = 14, 56, 217, 345; Voice.HeadingSpacing = 1.4;"
      "Voice.HeadingShadow = 0x050608, -1; Voice.HeadingRule = 0x0C0D10, 0x2B2F38;"
      "Plain.HeadingText = 1062; Plain.HeadingShadow = 0x050608; Plain.HeadingRule = 0x0C0D10;"
      "Plain.HeadingArea = 1, 2, 3;");
  const auto* voice = skin::FindFamilySettings<skin::CPXHeadingSettings>(script, "Voice");
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->message, 1061);
  // The font is kept as a plain name and not resolved while parsing: no font "small" is declared
  // here, and nothing is logged for it.
  EXPECT_EQ(voice->font, "small");
  EXPECT_EQ(voice->page, 1);
  EXPECT_EQ(voice->rect, (std::array<int, 4>{26, 62, 205, 77}));
  EXPECT_EQ(voice->area, (std::array<int, 4>{14, 56, 217, 345}));
  EXPECT_DOUBLE_EQ(voice->spacing, 1.4);
  EXPECT_TRUE(voice->engraved);
  EXPECT_EQ(voice->shadow, 0x00080605u);
  EXPECT_EQ(voice->shadowOffset, -1);
  EXPECT_TRUE(voice->ruled);
  EXPECT_EQ(voice->rule, (std::array<skin::COLORREF, 2>{0x00100D0Cu, 0x00382F2Bu}));
  // A shadow or a rule short of its second field is reported and left off.
  const auto* plain = skin::FindFamilySettings<skin::CPXHeadingSettings>(script, "Plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->engraved);
  EXPECT_FALSE(plain->ruled);
  // One entry each for the shadow, the rule and the three-value area of Plain; Voice adds none.
  EXPECT_EQ(Codes().size(), 3u);
}

TEST_F(ControlFamilies, FamiliesWithoutCommandsClaimTheirKeywords) {
  Parse(
      "Ok.ButtonText = x; Box.CheckBoxCaption = y; R.RadioButtonGroup = 1;"
      "Pic.StaticImageFrames = 2; Drag.TakeAndDropTarget = 3;");
  // Each command is refused with 1002, the code an unknown slider command gets, and parsing still
  // carries on to the next statement.
  EXPECT_EQ(Codes(), (std::vector<std::int32_t>{1002, 1002, 1002, 1002, 1002}));
}

}  // namespace
}  // namespace vxt::test
