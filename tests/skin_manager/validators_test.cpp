/*
 * Checks the region count validators that RegisterValidators stores in a map under type tags. A
 * validator takes a skin object, a log and the number of regions found, returns whether the number
 * fits and logs an error if it does not. One test covers counts and codes by table, the other the
 * wording of the entries.
 */
#include <gtest/gtest.h>

#include "skin/manager/SkinObject.h"
#include "skin/manager/SkinValidators.h"
#include "skin_core/support/SkinTestSupport.h"

namespace vxt::test {
namespace {

TEST(Validators, RegionCountsPerTypeTag) {
  skin::SkinValidatorMap validators;
  skin::RegisterValidators(validators);
  // Page 2 has only bit 2 set and adds nothing, so dialogs and combo lists need 3 regions here,
  // even with a valueCount of 0. Buttons instead need four per value: 2 values make 8.
  const skin::PxPageMap threePages{{0, 1}, {1, 3}, {2, 4}};  // bits 0 and 1 count: 1 + 2 + 0
  const struct {
    const char* tag;
    int valueCount;
    int regions;
    bool passes;
    std::int32_t code;
  } cases[] = {
      {"CPXDIALOG", 0, 3, true, 0},          {"CPXDIALOG", 0, 4, false, 1501},      {"CPXCOMBOLIST", 0, 3, true, 0},
      {"CPXBUTTON", 2, 8, true, 0},          {"CPXBUTTON", 2, 4, false, 1501},      {"CPXCOMBOBOX", 1, 4, true, 0},
      {"CPXCHECKBOX", 2, 8, true, 0},        {"CPXRADIOBUTTON", 1, 4, false, 1501}, {"CPXSLIDER", 1, 4, true, 0},
      {"CPXSLIDER", 1, 6, true, 0},          {"CPXSLIDER", 1, 8, true, 0},          {"CPXSLIDER", 1, 12, true, 0},
      {"CPXSLIDER", 1, 16, true, 0},         {"CPXSLIDER", 1, 5, false, 1507},      {"CPXINFOBOX", 1, 1, true, 0},
      {"CPXINFOBOX", 1, 2, false, 1509},     {"CPXPROGRESS", 1, 3, true, 0},        {"CPXPROGRESS", 1, 4, false, 1508},
      {"CPXSTATICIMAGE", 4, 4, true, 0},     {"CPXSTATICIMAGE", 4, 5, false, 1501}, {"CPXTAKEANDDROP", 1, 6, true, 0},
      {"CPXTAKEANDDROP", 1, 5, false, 1501}, {"CPXSCROLLBAR", 1, 6, true, 0},       {"CPXSCROLLBAR", 1, 7, false, 1510},
  };
  for (const auto& c : cases) {
    // A new log for each case keeps codes from an earlier failure out of the comparison.
    test::LogFixture log;
    skin::CPXSkinObject object;
    object.typeTag = c.tag;
    object.name = "pic";
    object.valueCount = c.valueCount;
    object.pageMap = threePages;
    const auto validator = validators.find(c.tag);
    // Stops the test before a missing tag's end iterator is dereferenced.
    ASSERT_NE(validator, validators.end()) << c.tag;
    EXPECT_EQ(validator->second(object, log.Log(), c.regions), c.passes) << c.tag << " " << c.regions;
    EXPECT_EQ(log.Codes(), c.passes ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.code})
        << c.tag << " " << c.regions;
  }
  // Uses count because operator[] would insert the missing tag.
  EXPECT_EQ(validators.count("CPXSTATIC"), 0u);
}

TEST(Validators, EntryTexts) {
  skin::SkinValidatorMap validators;
  skin::RegisterValidators(validators);
  skin::CPXSkinObject button;
  button.typeTag = "CPXBUTTON";
  button.name = "mute";
  button.valueCount = 2;
  // The copy keeps the CPXBUTTON tag; the map key used below selects the slider's validator.
  skin::CPXSkinObject slider = button;
  slider.name = "volume";
  test::LogFixture log;
  validators["CPXBUTTON"](button, log.Log(), 7);
  validators["CPXSLIDER"](slider, log.Log(), 5);
  // Must hold before the entries are indexed.
  ASSERT_EQ(log.Log().Entries().size(), 2u);
  EXPECT_EQ(log.Log().Entries()[0].message, "The image file \"mute\" contain a wrong number of regions.");
  EXPECT_EQ(log.Log().Entries()[0].extra, "7 regions were found, while it should be 8.");
  EXPECT_EQ(log.Log().Entries()[1].extra, "5 regions were found, while it should be 16, 12, 8, 6 or 4.");
  EXPECT_EQ(log.Log().Entries()[1].level, skin::kSkinLogError);
}

}  // namespace
}  // namespace vxt::test
