/*
 * Covers the shared skin log from its entries to the user's answer. The log is counted by
 * reference and keeps a limited number of entries in the order they were added. Its messages are
 * templates filled by FormatLogText, and ShowParserLog hands a model of the entries to a dialog
 * and returns the dialog's result. A fake dialog stands in for the user, so no window is needed.
 */
#include "skin/core/SkinLog.h"

#include <gtest/gtest.h>

#include "skin/core/ParserLogModel.h"
#include "skin/core/SkinLogText.h"
#include "skin_core/support/SkinTestSupport.h"

namespace vxt::test {
namespace {

TEST(SkinLog, SharedWhileReferencedAndFreshAfterLastRelease) {
  skin::CPXSkinLog* first = skin::CPXSkinLog::Acquire();
  skin::CPXSkinLog* second = skin::CPXSkinLog::Acquire();
  ASSERT_EQ(first, second);
  first->AddError(skin::skinlog::kScriptFileNotFound, skin::skinlog::kMsgScriptFileNotFound, "/x/vxt_script.txt");
  second->Release();
  ASSERT_EQ(first->Entries().size(), 1u);  // one reference is still held
  first->Release();

  // The error added above must not show up here: the last release ended that log, and this call
  // starts an empty one.
  skin::CPXSkinLog* fresh = skin::CPXSkinLog::Acquire();
  EXPECT_TRUE(fresh->Entries().empty());
  fresh->Release();
}

TEST(SkinLog, KeepsLevelsInOrderAndDropsEntriesBeyond512) {
  test::LogFixture fixture;
  skin::CPXSkinLog& log = fixture.Log();
  log.AddWarning(1004, "w", "extra w");
  log.AddError(1002, "e", "");
  // Starting at 2 makes each code match its index, since two entries are already there. The loop
  // adds 518 more, 520 in all, so the last one kept has index 511 and code 1511.
  for (int i = 2; i < 520; ++i) log.AddError(1000 + i, "m", "");
  ASSERT_EQ(log.Entries().size(), skin::CPXSkinLog::kMaxEntries);
  EXPECT_EQ(log.Entries()[0].level, skin::kSkinLogWarning);
  EXPECT_EQ(log.Entries()[0].extra, "extra w");
  EXPECT_EQ(log.Entries()[1].level, skin::kSkinLogError);
  EXPECT_EQ(log.Entries().back().code, 1000 + 511);  // the 513th and later are gone
  log.Clear();
  EXPECT_TRUE(log.Entries().empty());
}

TEST(SkinLogText, FillsPlaceholdersAsTheUserReadsThem) {
  EXPECT_EQ(skin::FormatLogText(skin::skinlog::kMsgUnknownCommand, "SKINNAM", 7),
            "Unknown script command \"SKINNAM\" at line number 7.");
  EXPECT_EQ(skin::FormatLogText(skin::skinlog::kExtraUnknownCommand, "TITLE", "FONTCOLOUR", "0xFF00FF"),
            "Object=\"TITLE\", Function=\"FONTCOLOUR\", Argument=\"0xFF00FF\".");
  // The colour is written as eight lower-case hex digits with leading zeros, so 0x00FF00 reads
  // 0x0000ff00.
  EXPECT_EQ(skin::FormatLogText(skin::skinlog::kMsgColorNotPositioned, 0x00FF00u, "mainPos"),
            "The color 0x0000ff00 is not found in the positionning image \"mainPos\".");
  EXPECT_EQ(skin::FormatLogText("%s", ""), "");
}

// Records what the dialog was given and answers like a user pressing one button.
class PressingDialog : public skin::ParserLogDialog {
 public:
  // The button number starts at 1, as in ParserLogModel::Button.
  explicit PressingDialog(int button) : button_(button) {}
  skin::ParserLogResult Run(const skin::ParserLogModel& model, const std::string& title,
                            const std::string& icon) override {
    ++runs;
    shownTitle = title;
    shownIcon = icon;
    // Kept as text so that the test can check it after Run has returned, without holding on to the
    // model.
    totals = model.TotalsLine();
    return model.Button(button_).result;
  }
  int runs = 0;
  std::string shownTitle;
  std::string shownIcon;
  std::string totals;

 private:
  int button_;
};

TEST(SkinLog, ShowParserLogShowsNothingForAnEmptyLog) {
  test::LogFixture fixture;
  PressingDialog dialog(3);
  EXPECT_EQ(fixture.Log().ShowParserLog(dialog, "Voxtrel", true, true, ""), skin::ParserLogResult::NoEntries);
  // The result alone would not prove that the dialog stayed closed, so the runs are counted too.
  EXPECT_EQ(dialog.runs, 0);
}

TEST(SkinLog, ShowParserLogReturnsTheChosenButtonsResult) {
  test::LogFixture fixture;
  fixture.Log().AddWarning(1004, "a", "");
  fixture.Log().AddWarning(1004, "b", "");
  // With only warnings and both skins available, button 2 is "Use Previous Skin".
  PressingDialog previous(2);
  EXPECT_EQ(fixture.Log().ShowParserLog(previous, "Voxtrel", true, true, "/icons/vxt.png"),
            skin::ParserLogResult::UsePreviousSkin);
  EXPECT_EQ(previous.runs, 1);
  EXPECT_EQ(previous.shownTitle, "Voxtrel");
  EXPECT_EQ(previous.shownIcon, "/icons/vxt.png");
  EXPECT_EQ(previous.totals, "Total log entries: 2 (0 errors, 2 warnings)");
  // Without a default skin, button 3 means Close, so the same log gives another answer once the
  // flags change.
  PressingDialog close(3);
  EXPECT_EQ(fixture.Log().ShowParserLog(close, "Voxtrel", false, false, ""), skin::ParserLogResult::Close);
}

}  // namespace
}  // namespace vxt::test
