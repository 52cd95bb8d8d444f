/*
 * Checks which keys the shortcut buttons press and when a second reset is swallowed. The key test
 * turns a chord into text and compares it with a table. The filter tests pass in their own clock
 * values, so they need no waiting. A press is first put to the filter and is reported back as told
 * only if it was let through; the next answer depends on that order of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/ButtonTable.h"
#include "api/DoublePressFilter.h"

namespace vxt::api {
namespace {

// The text follows the order of pressed(), so a modifier in the wrong place fails too. Letter keys
// have the code of their capital letter, so the cast gives the letter itself.
std::string keysOf(ButtonAction action) {
  std::optional<Chord> chord = chordOf(action);
  if (!chord) return "none";
  std::string keys;
  for (uint16_t key : chord->pressed())
    keys += key == kVkControl ? "Ctrl+" : key == kVkShift ? "Shift+" : std::string(1, char(key));
  return keys;
}

TEST(ButtonTable, ShortcutButtonsPressTheirChords) {
  struct Case {
    ButtonAction action;
    const char* keys;
  };
  using enum ButtonAction;
  // The last three rows are actions without a chord.
  const Case cases[] = {
      {KeyCtrlShiftS, "Ctrl+Shift+S"},
      {KeyCtrlShiftG, "Ctrl+Shift+G"},
      {KeyCtrlShiftN, "Ctrl+Shift+N"},
      {KeyCtrlShiftD, "Ctrl+Shift+D"},
      {KeyCtrlShiftU, "Ctrl+Shift+U"},
      {KeyCtrlShiftB, "Ctrl+Shift+B"},
      {KeyCtrlShiftF, "Ctrl+Shift+F"},
      {KeyCtrlB, "Ctrl+B"},
      {KeyCtrlC, "Ctrl+C"},
      {KeyCtrlF, "Ctrl+F"},
      {KeyCtrlP, "Ctrl+P"},
      {KeyCtrlS, "Ctrl+S"},
      {EchoReverbUp, "none"},
      {HoldAPressed, "none"},
      {SoundBoo, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(c.action), c.keys) << static_cast<int>(c.action);
}

// Presses at a time in ms after a told reset; what each does depends on the one before.
struct PressCase {
  const char* name;
  std::vector<std::pair<uint32_t, uint32_t>> presses;  // code, time
  // One answer for each press, in the same order; the test reads both lists with one index, so
  // their lengths must match.
  std::vector<bool> swallowed;
};

constexpr uint32_t kEchoUp = 0x03088000;
constexpr uint32_t kNearWrap = 0xFFFFFC00u;  // the 32-bit clock wraps 1024 ms later

// The window ends just before 2000 ms, and either reset code can complete a pair. In the wrap rows
// the unsigned sum starts over: kNearWrap + 1999 is 975, yet it must count as 1999 ms later.
const PressCase kPressCases[] = {
    {"second reset at 1999 ms", {{kResetCode, 0}, {kResetCodeAlt, 1999}}, {false, true}},
    {"second reset at 2000 ms", {{kResetCode, 0}, {kResetCodeAlt, 2000}}, {false, false}},
    {"second reset at 2001 ms", {{kResetCode, 0}, {kResetCode, 2001}}, {false, false}},
    {"a third reset starts a new pair", {{kResetCode, 0}, {kResetCode, 10}, {kResetCode, 20}}, {false, true, false}},
    {"another button between", {{kResetCode, 0}, {kEchoUp, 10}, {kResetCode, 20}}, {false, false, false}},
    {"reset with event is not a reset", {{kResetCode, 0}, {kResetWithEventCode, 10}}, {false, false}},
    {"across the clock's wrap", {{kResetCode, kNearWrap}, {kResetCode, kNearWrap + 1999}}, {false, true}},
    {"after the wrap's window", {{kResetCode, kNearWrap}, {kResetCode, kNearWrap + 2000}}, {false, false}},
};

TEST(DoublePressFilter, ASecondResetWithinTwoSecondsIsSwallowed) {
  for (const PressCase& c : kPressCases) {
    SCOPED_TRACE(c.name);
    // A new filter for each case, so no pair carries over.
    DoublePressFilter filter;
    for (size_t i = 0; i < c.presses.size(); ++i) {
      auto [code, time] = c.presses[i];
      const bool swallowed = filter.swallows(code, time);
      EXPECT_EQ(swallowed, c.swallowed[i]) << "press " << i;
      // A swallowed press is not told, which is why the third reset, at 20 ms, is let through.
      if (!swallowed) filter.told(code, time);
    }
  }
}

// A reset that reached no client starts no pair.
TEST(DoublePressFilter, AnUntoldResetStartsNoPair) {
  DoublePressFilter filter;
  EXPECT_FALSE(filter.swallows(kResetCode, 0));
  EXPECT_FALSE(filter.swallows(kResetCode, 10));
}

}  // namespace
}  // namespace vxt::api
