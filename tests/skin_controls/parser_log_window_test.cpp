/*
 * Tests the parser log window by running it: entries go into the skin log, the window opens, and a
 * timer callback reads its widgets and ends it. RunAndAct is the common path; it fills a Shown
 * snapshot and returns what ShowParserLog gives back, so the tests compare plain values once the
 * window is gone. The callback has to be queued before ShowParserLog, which returns only when the
 * window has ended. Widgets are found by object name, so "button1" to "button3", "totals",
 * "extraInfo" and "lines" must keep their names.
 */
#include <functional>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "skin/controls/ParserLogWindow.h"
#include "skin/core/ParserLogModel.h"
#include "skin/core/SkinLog.h"
#include "skin/core/WindowStateStore.h"
#include "skin_controls/support/ControlsTestSupport.h"

namespace vxt::test {
namespace {

constexpr skin::PxRect kWorkArea{0, 0, 1024, 738};
// The title is also part of the key under which the window position is stored, so a test that
// looks at positions needs a title of its own.
constexpr char kTitle[] = "Parser Log Test";

// Values copied out while the window is up; the window object in RunAndAct is destroyed on return,
// so pointers to its widgets would not do. The arrays count from 0 and the button names from 1:
// visible[0] belongs to "button1".
struct Shown {
  std::array<bool, 3> visible{};
  std::array<QString, 3> texts{};
  std::array<QRect, 3> geometry{};
  std::array<int, 3> needed{};  // the width each caption needs in the window's font
  QString totals;
  // Read before and after row 1 is made current; with fewer than two lines no row is chosen and
  // both hold the same text.
  QString extraBefore;
  QString extraAfter;
  int lines = 0;
  QPoint position;
};

QDialog* FindLogWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(skin::CPXParserLogWindow::kObjectName) && widget->isVisible()) {
      return static_cast<QDialog*>(widget);
    }
  }
  return nullptr;
}

// Runs the log window and, once it is up, records what it shows and lets `act` end it.
skin::ParserLogResult RunAndAct(const std::vector<skin::SkinLogEntry>& entries, bool defaultSkin, bool previousSkin,
                                const std::function<void(QDialog&)>& act, Shown& shown, const char* title = kTitle) {
  skin::CPXSkinLog* log = skin::CPXSkinLog::Acquire();
  // Entries left from earlier use would add to the lines and totals, so the log is emptied before
  // and after the run.
  log->Clear();
  for (const skin::SkinLogEntry& entry : entries) {
    if (entry.level == skin::kSkinLogError) {
      log->AddError(entry.code, entry.message, entry.extra);
    } else {
      log->AddWarning(entry.code, entry.message, entry.extra);
    }
  }
  // The callback captures locals by reference, itself included, which works because this frame
  // stays alive while ShowParserLog runs. Until the window is visible it queues itself again after
  // 5 ms; after that it runs through once and queues nothing more.
  std::function<void()> poll = [&] {
    QDialog* window = FindLogWindow();
    if (!window) {
      QTimer::singleShot(5, poll);
      return;
    }
    for (int i = 0; i < 3; ++i) {
      auto* button = window->findChild<QPushButton*>(QStringLiteral("button%1").arg(i + 1));
      shown.visible[i] = button->isVisible();
      shown.texts[i] = button->text();
      shown.geometry[i] = button->geometry();
      shown.needed[i] = button->sizeHint().width();
    }
    shown.totals = window->findChild<QLabel*>(QStringLiteral("totals"))->text();
    auto* extra = window->findChild<QLabel*>(QStringLiteral("extraInfo"));
    auto* list = window->findChild<QListWidget*>(QStringLiteral("lines"));
    shown.lines = list->count();
    shown.extraBefore = extra->text();
    if (list->count() > 1) list->setCurrentRow(1);
    shown.extraAfter = extra->text();
    shown.position = window->geometry().topLeft();
    // This comes last because it ends the window; everything in `shown` must have been read by
    // then.
    act(*window);
  };
  QTimer::singleShot(0, poll);
  skin::CPXParserLogWindow window;
  const skin::ParserLogResult result = log->ShowParserLog(window, title, defaultSkin, previousSkin, "");
  log->Clear();
  log->Release();
  return result;
}

// The number is captured by value because the returned function runs later, from the timer
// callback.
std::function<void(QDialog&)> Click(int number) {
  return [number](QDialog& window) {
    auto* button = window.findChild<QPushButton*>(QStringLiteral("button%1").arg(number));
    QTest::mouseClick(button, Qt::LeftButton);
  };
}

// Messages count from 1 and extras from 0: the second entry says line number 2 and carries "extra
// 1".
std::vector<skin::SkinLogEntry> Warnings(int count) {
  std::vector<skin::SkinLogEntry> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back({skin::kSkinLogWarning, 1004, "Object not required at line number " + std::to_string(i + 1) + ".",
                       "extra " + std::to_string(i)});
  }
  return entries;
}

class ParserLogWindowTest : public ::testing::Test {
 protected:
  test::ScopedWorkArea workArea_{kWorkArea};
};

// Warnings alone leave "Try Skin Anyway" open, an error takes it away. A previous skin is offered
// on button 2, with the try choice on button 1; without one, button 2 takes over the try caption
// if there are only warnings. Button 3 reads "Use Default Skin" or "Close" by the defaultSkin
// flag. Captions of hidden buttons are checked too, which is why a row can list the same text
// twice.
TEST_F(ParserLogWindowTest, EachButtonLayoutGivesItsResult) {
  struct Case {
    std::vector<skin::SkinLogEntry> entries;
    bool defaultSkin;
    bool previousSkin;
    int click;
    std::array<bool, 3> visible;
    std::array<const char*, 3> texts;
    skin::ParserLogResult result;
  };
  const char* kTry = "Try Skin Anyway";
  const char* kPrevious = "Use Previous Skin";
  const char* kDefault = "Use Default Skin";
  const std::vector<skin::SkinLogEntry> oneError = {{skin::kSkinLogError, 1504, "Image file \"x\" not found.", ""}};
  const Case cases[] = {
      {Warnings(2),
       true,
       true,
       1,
       {true, true, true},
       {kTry, kPrevious, kDefault},
       skin::ParserLogResult::TrySkinAnyway},
      {Warnings(2),
       true,
       true,
       2,
       {true, true, true},
       {kTry, kPrevious, kDefault},
       skin::ParserLogResult::UsePreviousSkin},
      {Warnings(2),
       true,
       true,
       3,
       {true, true, true},
       {kTry, kPrevious, kDefault},
       skin::ParserLogResult::UseDefaultSkin},
      {Warnings(2), true, false, 2, {false, true, true}, {kTry, kTry, kDefault}, skin::ParserLogResult::TrySkinAnyway},
      {Warnings(2), true, false, 3, {false, true, true}, {kTry, kTry, kDefault}, skin::ParserLogResult::UseDefaultSkin},
      {Warnings(2), false, false, 2, {false, true, true}, {kTry, kTry, "Close"}, skin::ParserLogResult::TrySkinAnyway},
      {oneError, false, false, 3, {false, false, true}, {kTry, kPrevious, "Close"}, skin::ParserLogResult::Close},
      {oneError,
       true,
       true,
       2,
       {false, true, true},
       {kTry, kPrevious, kDefault},
       skin::ParserLogResult::UsePreviousSkin},
  };
  for (const Case& c : cases) {
    Shown shown;
    const skin::ParserLogResult result = RunAndAct(c.entries, c.defaultSkin, c.previousSkin, Click(c.click), shown);
    EXPECT_EQ(result, c.result) << "click " << c.click << " default " << c.defaultSkin << " previous "
                                << c.previousSkin;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(shown.visible[i], c.visible[i]) << "button " << i + 1;
      EXPECT_EQ(shown.texts[i], QString::fromLatin1(c.texts[i])) << "button " << i + 1;
      // The template's row of 100-pixel buttons, each widened as far as its caption needs.
      const QRect& place = shown.geometry[i];
      EXPECT_EQ(place.top(), 280);
      EXPECT_EQ(place.height(), 24);
      EXPECT_EQ(place.width(), std::max(100, shown.needed[i])) << "button " << i + 1;
      // QRect::right() is the last pixel inside, hence the + 1. The row is built from the right:
      // three 100-pixel buttons start at 480, 360 and 240, and a wider one pushes those before it
      // further left.
      EXPECT_EQ(place.right() + 1, i == 2 ? 580 : shown.geometry[i + 1].left() - 20) << "button " << i + 1;
    }
    EXPECT_GE(shown.geometry[0].left(), 0);
  }
}

// Of 70 entries the list shows 60, while the totals still count all of them, the error added last
// included. No row is current at first, hence "N/A" although the first entry has an extra text.
TEST_F(ParserLogWindowTest, ListsTotalsAndExtraInformation) {
  Shown shown;
  auto entries = Warnings(69);
  entries.push_back({skin::kSkinLogError, 1504, "Image file \"a\" not found.", ""});
  const skin::ParserLogResult result = RunAndAct(entries, false, false, Click(3), shown);
  EXPECT_EQ(result, skin::ParserLogResult::Close);
  EXPECT_EQ(shown.lines, 60);
  EXPECT_EQ(shown.totals, QStringLiteral("Total log entries: 70 (1 errors, 69 warnings)"));
  EXPECT_EQ(shown.extraBefore, QStringLiteral("Extra info: N/A"));
  EXPECT_EQ(shown.extraAfter, QStringLiteral("Extra info: extra 1"));
}

TEST_F(ParserLogWindowTest, ClosingTheWindowClosesAndThePositionIsSaved) {
  Shown shown;
  // The other tests close windows under kTitle and may leave a position there; the first run here
  // must find none.
  const char* title = "Parser Log Position Test";
  auto close = [](QDialog& window) { window.close(); };
  EXPECT_EQ(RunAndAct(Warnings(1), true, true, close, shown, title), skin::ParserLogResult::Close);
  // The centre for a 600 x 340 window: (1024 - 600) / 2 = 212 and (738 - 340) / 2 = 199.
  EXPECT_EQ(shown.position, QPoint(212, 199));  // centred in its room: nothing saved before
  // The fallback of 0 differs from the expected value, so a position that was not stored fails the
  // check.
  const std::uint32_t saved = skin::WindowStateStore(workArea_).ReadDword(
      skin::WindowStateStore::WindowSubkey("", title), skin::WindowStateStore::kValueName, 0);
  EXPECT_EQ(saved, 0x7FFF7FFFu);
  EXPECT_EQ(RunAndAct(Warnings(1), true, true, close, shown, title), skin::ParserLogResult::Close);
  EXPECT_EQ(shown.position, QPoint(212, 199));  // where it was closed
}

// No callback is queued to end a window here, so the call has to return by itself without opening
// one.
TEST_F(ParserLogWindowTest, AnEmptyLogShowsNothing) {
  skin::CPXParserLogWindow window;
  skin::SkinLogReference log;
  log->Clear();
  EXPECT_EQ(log->ShowParserLog(window, kTitle, true, true, ""), skin::ParserLogResult::NoEntries);
}

// Script text written on Windows is Windows-1252, not UTF-8: it is shown as such, while
// valid UTF-8 stays UTF-8. The list scrolls sideways over 5 pixels per character of its
// longest line, whatever width the font gives the lines.
TEST_F(ParserLogWindowTest, ShowsWindows1252TextAndScrollsByTheComputedExtent) {
  // C9 followed by a quote is not valid UTF-8, so the first entry must be read as Windows-1252,
  // where 93, 94 and 80 are the curly quotes and the euro sign; C3 A9 in the second is valid
  // UTF-8. A hex escape takes in all hex digits that follow it, so the next character must not be
  // one.
  const std::vector<skin::SkinLogEntry> entries = {
      {skin::kSkinLogError, 1002, "Unknown script command \"CAF\xC9\" at line number 3.",
       "Object=\"\", Function=\"CAF\xC9\", Argument=\"\x93x\x94 \x80\"."},
      {skin::kSkinLogWarning, 1004, "Object not required at line number 4 (caf\xC3\xA9).", ""},
      {skin::kSkinLogError, 1504, std::string("Image file \"") + std::string(300, 'x') + ".bmp\" not found.", ""},
  };
  const skin::ParserLogModel model(entries, false, false);
  QStringList texts;
  QString extra;
  int scrollRange = -1;
  auto inspect = [&](QDialog& window) {
    auto* list = window.findChild<QListWidget*>(QStringLiteral("lines"));
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    list->setCurrentRow(0);
    extra = window.findChild<QLabel*>(QStringLiteral("extraInfo"))->text();
    // A scroll bar's maximum is the content width less the visible width, so adding the viewport
    // gives the full extent. This holds only while the content is wider than the viewport, which
    // the 300-character file name ensures.
    scrollRange = list->horizontalScrollBar()->maximum() + list->viewport()->width();
    Click(3)(window);
  };
  Shown shown;
  RunAndAct(entries, false, false, inspect, shown);
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts[0], QString::fromUtf8("Error (#1002) : Unknown script command \"CAF\u00C9\" at line number 3."));
  EXPECT_EQ(texts[1], QString::fromUtf8("Warning (#1004) : Object not required at line number 4 (caf\u00E9)."));
  EXPECT_EQ(extra,
            QString::fromUtf8("Extra info: Object=\"\", Function=\"CAF\u00C9\", Argument=\"\u201Cx\u201D \u20AC\"."));
  // The longest line has 16 characters of prefix, 12 up to the file name, 300 times x and 16 after
  // that: 344 characters, so 1720 pixels.
  EXPECT_EQ(model.HorizontalExtent(), int(model.Lines()[2].size()) * 5);
  EXPECT_EQ(scrollRange, model.HorizontalExtent());
}

}  // namespace
}  // namespace vxt::test
