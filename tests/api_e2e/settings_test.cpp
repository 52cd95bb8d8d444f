// The effect settings: checks, device encodings, the refresh, notifications, and the
// shared mutex when its holder hangs or dies.
#include <gtest/gtest.h>

#include <QJsonObject>

#include <string>
#include <vector>

#include "api_e2e/support/ChildProgram.h"
#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/MutexHolder.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

namespace vxt::test {
namespace {

using namespace std::chrono_literals;

// Sets and reads effect settings through client processes and checks three places against each
// other: the reply, the values in the virtual device, and the notes other clients receive. Values
// preset on the device before the first open test the refresh that opening performs; values set
// afterwards test the encodings and the order of checks. Refused device reads and writes, and a
// process sitting on the shared mutex, show what remains after a failure. Groups 16 and 24 hold
// single items, and group 3 is the gain table.
class SettingsTest : public VirtualConsoleFixture {};

// The value is in the units of the API, which can differ from what the device stores: echo-reverb
// 5 is 5 * 65536 on the device.
struct Setter {
  const char* name;
  int32_t value;
};

// The process never opens a client, so VXT_E_INVALIDARG can only come from a range check made
// before the check for an open client. Values lie one step outside each limit, such as 13 and -13
// for -12 to 12.
TEST_F(SettingsTest, RangeIsCheckedBeforeAnythingElse) {
  ClientProcess never;
  for (Setter s : {Setter{"echo-reverb", 13}, Setter{"echo-reverb", -13}, Setter{"pitch-shift-value", 5},
                   Setter{"pitch-shift-value", -5}, Setter{"voice-attenuation-value", 101},
                   Setter{"voice-attenuation-value", -1}, Setter{"mic-effect-type", 2}, Setter{"mic-effect-type", -1},
                   Setter{"magic-voice", 5}, Setter{"magic-voice", -1}}) {
    SCOPED_TRACE(std::string(s.name) + " " + std::to_string(s.value));
    EXPECT_EQ(never.set(s.name, 1, s.value), VXT_E_INVALIDARG);
  }
  // 12 is the highest allowed value, so the call passes the range check and fails on the next one.
  // Index 0 below gets the same answer, so the index is not looked at yet.
  EXPECT_EQ(never.set("echo-reverb", 1, 12), VXT_E_NOT_OPEN);
  EXPECT_EQ(never.set("karaoke", 0, 1), VXT_E_NOT_OPEN);
  EXPECT_EQ(never.get("karaoke").first, VXT_E_NOT_OPEN);
}

// Each call breaks two rules, or just the last one, and the reply tells which is checked first.
// The order is range, device readiness, client index, and then the device write.
TEST_F(SettingsTest, ChecksComeInTheirOrder) {
  ClientProcess c;
  ASSERT_EQ(console({"unplug"}), 0);
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK_NO_DEVICE);
  // Not ready goes before the index, the range before both.
  EXPECT_EQ(c.set("pitch-shift-value", 0, 9), VXT_E_INVALIDARG);
  EXPECT_EQ(c.set("pitch-shift-value", 0, 1), VXT_E_NOT_READY);
  EXPECT_EQ(c.set("pitch-shift", 9, 1), VXT_E_NOT_READY);
  ASSERT_EQ(console({"plug"}), 0);
  // Takes the note of the console's arrival. Until the device is ready, the calls below would
  // answer VXT_E_NOT_READY and never reach the index check.
  c.wait(1);
  for (uint32_t index : {0u, 65u, 2u}) EXPECT_EQ(c.set("pitch-shift-value", index, 1), VXT_E_INVALIDARG) << index;
  ASSERT_EQ(console({"refuse", "write", "16", "2"}), 0);
  EXPECT_EQ(c.set("pitch-shift-value", 1, 1), VXT_E_DEVICE);
  // The write is still refused here, so this answer shows that a wrong index is turned away before
  // the device is touched.
  EXPECT_EQ(c.set("pitch-shift-value", 2, 1), VXT_E_INVALIDARG);
}

TEST_F(SettingsTest, SettersWriteTheDeviceEncodings) {
  // Preset to values other than 0 so that the last two checks can tell a cleared element from one
  // that was never touched.
  presetGain(1, 7 * 65536);
  presetGain(5, 123);
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  struct Case {
    Setter set;
    int group;  // 16, 24, or 3 for the gain table
    int item;
    int32_t device;
  };
  // Gains and echo are 16.16 fixed point: echo -12 becomes -12 * 65536 = -786432, and the mask
  // writes -40 * 65536. Magic voices use other codes on the device, so 2, 3 and 4 are stored as 3,
  // 4 and 2. The mask is switched on before off, so the final 0 is a written value.
  for (Case k :
       {Case{{"echo-reverb", -12}, 24, 3, -786432}, Case{{"echo-reverb", 12}, 24, 3, 786432},
        Case{{"magic-voice", 2}, 24, 4, 3}, Case{{"magic-voice", 3}, 24, 4, 4}, Case{{"magic-voice", 4}, 24, 4, 2},
        Case{{"mic-effect-type", 1}, 24, 1, 1}, Case{{"pitch-shift-value", -4}, 16, 2, -4},
        Case{{"pitch-shift", 1}, 16, 1, 1}, Case{{"voice-attenuation", 1}, 16, 3, 1},
        Case{{"voice-attenuation-value", 77}, 16, 4, 77}, Case{{"karaoke", 1}, 16, 0, 1},
        Case{{"mask-left-voice", 1}, 3, 0, -40 * 65536}, Case{{"mask-left-voice", 0}, 3, 0, 0}}) {
    SCOPED_TRACE(std::string(k.set.name) + " " + std::to_string(k.set.value));
    ASSERT_EQ(c.set(k.set.name, 1, k.set.value), VXT_OK);
    QJsonObject s = state();
    EXPECT_EQ(k.group == 3 ? gain(s, k.item) : item(s, k.group, k.item), k.device);
    // Reading back must give the API value, not the device code: magic voice 2 stays 2 although
    // the device holds 3.
    EXPECT_EQ(c.get(k.set.name), std::make_pair(VXT_OK, k.set.value));
  }
  QJsonObject s = state();
  EXPECT_EQ(gain(s, 1), 0);    // the right channel is cleared with the mask
  EXPECT_EQ(gain(s, 5), 123);  // the rest of the table is carried through
}

// What the device holds before any program runs is what the clients read.
struct Refresh {
  const char* name;
  std::vector<std::pair<uint32_t, uint32_t>> group16, group24;  // item, value
  std::vector<std::pair<uint32_t, int32_t>> gains;              // element, 16.16 value
  std::optional<uint32_t> micWish;                              // "dwEnableMicEffect"
  // Setting names with the API values a client should read after the refresh.
  std::vector<std::pair<const char*, int32_t>> expected;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the bytes of
// the struct.
void PrintTo(const Refresh& r, std::ostream* os) { *os << r.name; }

class RefreshTest : public VirtualConsoleFixture, public ::testing::WithParamInterface<Refresh> {};

// The presets and the registry value must be in place before the open, because opening is what
// reads them. No setter is called, so the values read come from the refresh alone.
TEST_P(RefreshTest, ClientsReadWhatTheDeviceHolds) {
  const Refresh& r = GetParam();
  for (auto [i, v] : r.group16) presetItem(16, i, v);
  for (auto [i, v] : r.group24) presetItem(24, i, v);
  for (auto [e, v] : r.gains) presetGain(e, v);
  // An empty wish leaves the registry value unset, which is a different starting point from a
  // stored 0.
  if (r.micWish) setProductValue("dwEnableMicEffect", platform::RegistryValue::dword(*r.micWish));
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  for (auto [name, value] : r.expected) EXPECT_EQ(c.get(name), std::make_pair(VXT_OK, value)) << name;
}

// The mask limit lies between -35 and -36. Echo -163840 is -2.5 * 65536 and must read as -2;
// rounding down would give -3. Device code 2 maps back to magic voice 4, and the unknown code 7
// leaves the type at 0. With karaoke off the mic effect follows the registry wish, here 1 against
// an item of 0. With karaoke on the device item decides, so the two last cases give the wish the
// opposite value.
INSTANTIATE_TEST_SUITE_P(
    DeviceValues, RefreshTest,
    ::testing::Values(
        Refresh{"GainMinus35IsNoMask", {}, {}, {{0, -35 * 65536}}, {}, {{"mask-left-voice", 0}}},
        Refresh{"GainMinus36IsMask", {}, {}, {{0, -36 * 65536}}, {}, {{"mask-left-voice", 1}}},
        Refresh{"EchoTruncatesTowardZero", {}, {{3, static_cast<uint32_t>(-163840)}}, {}, {}, {{"echo-reverb", -2}}},
        Refresh{"MagicVoiceCodesMapBack", {}, {{4, 2}}, {}, {}, {{"magic-voice", 4}}},
        Refresh{"UnknownTypeCodeLeavesTheField", {}, {{1, 7}}, {}, {}, {{"mic-effect-type", 0}}},
        Refresh{"SettingsOfGroup16",
                {{0, 1}, {1, 1}, {2, static_cast<uint32_t>(-3)}, {3, 1}, {4, 55}},
                {},
                {},
                {},
                {{"karaoke", 1},
                 {"pitch-shift", 1},
                 {"pitch-shift-value", -3},
                 {"voice-attenuation", 1},
                 {"voice-attenuation-value", 55}}},
        Refresh{"KaraokeOffTakesTheWishFromTheRegistry", {{0, 0}}, {{2, 0}}, {}, 1u, {{"mic-effect", 1}}},
        Refresh{"KaraokeOnTakesTheDeviceItem", {{0, 1}}, {{2, 1}}, {}, 0u, {{"mic-effect", 1}}},
        Refresh{"KaraokeOnWithTheItemOff", {{0, 1}}, {{2, 0}}, {}, 1u, {{"mic-effect", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only item 2 of group 24 is preset. Items 0 and 5 become 1 through the open alone, so the refresh
// also writes to the device and brings the three items into line.
TEST_F(SettingsTest, RefreshRewritesTheOtherMicItemsWhenKaraokeIsOn) {
  presetItem(16, 0, 1);
  presetItem(24, 2, 1);
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  QJsonObject s = state();
  EXPECT_EQ(item(s, 24, 0), 1);
  EXPECT_EQ(item(s, 24, 5), 1);
}

// One refused read makes the whole refresh fail: karaoke, whose own item was not refused, cannot
// be set either. The open still succeeds and the client keeps its index.
TEST_F(SettingsTest, FailedRefreshLeavesTheSettingsUnreadable) {
  ASSERT_EQ(console({"refuse", "read", "16", "4"}), 0);
  ClientProcess c;
  ClientProcess::Opened o = c.open(kPanelMessage);
  EXPECT_EQ(o.result, VXT_OK);
  EXPECT_EQ(c.get("voice-attenuation-value").first, VXT_E_NOT_READY);
  EXPECT_EQ(c.set("karaoke", o.index, 1), VXT_E_NOT_READY);
}

// Item 2 is the exception to the rule of the test above. Its refused read leaves the other
// settings usable, and the value reads as 0 instead of the 3 on the device.
TEST_F(SettingsTest, PitchValueReadFailureDoesNotCount) {
  presetItem(16, 2, 3);
  ASSERT_EQ(console({"refuse", "read", "16", "2"}), 0);
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  EXPECT_EQ(c.get("pitch-shift-value"), std::make_pair(VXT_OK, 0));
}

TEST_F(SettingsTest, MicEffectWishWaitsForKaraoke) {
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  ASSERT_EQ(c.set("karaoke", 1, 0), VXT_OK);
  // Sets the three items directly on the device, so the zeros found afterwards must have been
  // written by the mic-effect call and not left over.
  for (int i : {0, 2, 5}) presetItem(24, static_cast<uint32_t>(i), 1);
  ASSERT_EQ(c.set("mic-effect", 1, 1), VXT_OK);
  QJsonObject s = state();
  for (int i : {0, 2, 5}) EXPECT_EQ(item(s, 24, i), 0) << i;
  // The client reads the wish, not the device: 1 is returned and stored in the registry while the
  // items are 0. Karaoke then switches the items on and off without changing it.
  EXPECT_EQ(c.get("mic-effect"), std::make_pair(VXT_OK, 1));
  EXPECT_EQ(productDword("dwEnableMicEffect"), 1u);
  ASSERT_EQ(c.set("karaoke", 1, 1), VXT_OK);
  s = state();
  for (int i : {0, 2, 5}) EXPECT_EQ(item(s, 24, i), 1) << i;
  ASSERT_EQ(c.set("karaoke", 1, 0), VXT_OK);
  s = state();
  for (int i : {0, 2, 5}) EXPECT_EQ(item(s, 24, i), 0) << i;
  EXPECT_EQ(c.get("mic-effect"), std::make_pair(VXT_OK, 1));
}

// Client 1 makes each change, so client 2 in the same process and client 3 in another must each
// get one note, carrying the message number they registered with. Skipping the caller is by
// client, not by process.
TEST_F(SettingsTest, EveryOtherClientOfEveryProcessIsNotified) {
  ClientProcess a, b;
  ASSERT_EQ(a.open(kPanelMessage).index, 1u);
  ASSERT_EQ(a.open(VXT_FULL_EVENT_MESSAGE).index, 2u);
  ASSERT_EQ(b.open(0x600).index, 3u);
  struct Case {
    Setter set;
    uint32_t code;
  };
  for (Case k :
       {Case{{"karaoke", 1}, VXT_NOTIFY_KARAOKE_EFFECT}, Case{{"mic-effect", 1}, VXT_NOTIFY_MIC_EFFECT},
        Case{{"mic-effect-type", 1}, VXT_NOTIFY_MIC_EFFECT_TYPE}, Case{{"echo-reverb", -3}, VXT_NOTIFY_ECHO_REVERB},
        Case{{"magic-voice", 2}, VXT_NOTIFY_VOICE_TYPE}, Case{{"pitch-shift", 1}, VXT_NOTIFY_PITCH_SHIFT},
        Case{{"pitch-shift-value", 2}, VXT_NOTIFY_PITCH_SHIFT_VALUE},
        Case{{"voice-attenuation", 1}, VXT_NOTIFY_VOICE_ATTENUATION},
        Case{{"voice-attenuation-value", 40}, VXT_NOTIFY_VOICE_ATTENUATION_VALUE},
        Case{{"mask-left-voice", 1}, VXT_NOTIFY_MASK_LEFT_VOICE},
        Case{{"keyboard-shortcuts", 0}, VXT_NOTIFY_KEYBOARD_SHORTCUT}}) {
    SCOPED_TRACE(k.set.name);
    ASSERT_EQ(a.set(k.set.name, 1, k.set.value), VXT_OK);
    std::vector<Note> inA = a.wait(1), inB = b.wait(1);
    EXPECT_EQ(inA, (std::vector<Note>{{2, VXT_FULL_EVENT_MESSAGE, k.code, 0}})) << describe(inA);
    EXPECT_EQ(inB, (std::vector<Note>{{3, 0x600, k.code, 0}})) << describe(inB);
  }
  // The caller would share this process's queue, so a late note to client 1 would show up here.
  EXPECT_EQ(a.collect(300ms), std::vector<Note>{});
  // This setting is not among the device encodings tested above, so its value is checked by
  // reading it from the other process.
  EXPECT_EQ(b.get("keyboard-shortcuts"), std::make_pair(VXT_OK, 0));
}

// In each case the device refuses one step of a change. The caller gets VXT_E_DEVICE, the old
// value is still read, and the second client hears nothing.
TEST_F(SettingsTest, RefusedDeviceWriteStoresNothingAndTellsNobody) {
  struct Case {
    std::vector<std::string> refusal;
    Setter set;
  };
  ClientProcess a, b;
  ASSERT_EQ(a.open(kPanelMessage).index, 1u);
  ASSERT_EQ(b.open(kPanelMessage).index, 2u);
  // The mask appears twice because setting it reads the gain table before writing it back, and
  // either step can fail. For the mic effect only item 5 is refused, and that alone fails the
  // call.
  for (const Case& k :
       {Case{{"write", "24", "3"}, {"echo-reverb", 5}}, Case{{"write", "16", "0"}, {"karaoke", 1}},
        Case{{"write", "16", "2"}, {"pitch-shift-value", 3}}, Case{{"write", "3", "all"}, {"mask-left-voice", 1}},
        Case{{"read", "3", "all"}, {"mask-left-voice", 1}}, Case{{"write", "24", "5"}, {"mic-effect", 1}}}) {
    // The parentheses make the right-hand side a std::string first; adding two C strings would not
    // compile.
    SCOPED_TRACE(k.set.name + (" refused " + k.refusal[0] + " " + k.refusal[1]));
    int32_t before = a.get(k.set.name).second;
    std::vector<std::string> args{"refuse"};
    args.insert(args.end(), k.refusal.begin(), k.refusal.end());
    ASSERT_EQ(console(args), 0);
    EXPECT_EQ(a.set(k.set.name, 1, k.set.value), VXT_E_DEVICE);
    EXPECT_EQ(a.get(k.set.name), std::make_pair(VXT_OK, before));
    EXPECT_EQ(b.collect(200ms), std::vector<Note>{});
    // Lifts the refusal, so the next case fails for its own reason only.
    ASSERT_EQ(console({"refuse", "clear"}), 0);
  }
  // The registry has no value at all, so the wish is stored only after the device writes have
  // succeeded.
  EXPECT_FALSE(productDword("dwEnableMicEffect").has_value());
}

TEST_F(SettingsTest, HungMutexHolderTimesCallsOutAndLeavesNothingLocked) {
  ClientProcess a, b;
  ASSERT_EQ(a.open(kPanelMessage).index, 1u);
  // Leaves a known 2 in the block, to be told apart from the 5 that reaches only the device.
  ASSERT_EQ(a.set("echo-reverb", 1, 2), VXT_OK);
  MutexHolder holder;
  auto started = std::chrono::steady_clock::now();
  // The device is written before the block: the block lags until the next change.
  EXPECT_EQ(a.set("echo-reverb", 1, 5), VXT_E_TIMEOUT);
  // The wait for the mutex lasts about five seconds; the limit is 100 ms lower to allow for timer
  // tolerance.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 4900ms);
  EXPECT_EQ(item(state(), 24, 3), 5 * 65536);
  EXPECT_EQ(a.get("echo-reverb").first, VXT_E_TIMEOUT);
  EXPECT_EQ(b.open(kPanelMessage).result, VXT_E_TIMEOUT);
  holder.kill();

  // The block still holds 2 while the device holds 5, since the timed-out call never got to store
  // its value.
  EXPECT_EQ(a.get("echo-reverb"), std::make_pair(VXT_OK, 2));
  ClientProcess::Opened o = b.open(kPanelMessage);
  EXPECT_EQ(o.result, VXT_OK);
  // Index 2 is the next free one, so the open that timed out left no registration behind.
  EXPECT_EQ(o.index, 2u);
  EXPECT_EQ(b.set("echo-reverb", 2, 6), VXT_OK);
  // The change by b brings a its note, so notifications work again once the holder is gone.
  EXPECT_EQ(a.wait(1), (std::vector<Note>{{1, kPanelMessage, VXT_NOTIFY_ECHO_REVERB, 0}}));
  EXPECT_EQ(a.close(1), VXT_OK);
  EXPECT_EQ(b.close(2), VXT_OK);
}

// The holder dies without unlocking. The next caller must take over the abandoned mutex at once
// instead of running into the timeout, for settings and for a new registration alike.
TEST_F(SettingsTest, ProcessKilledWhileHoldingTheMutexBlocksNobody) {
  ClientProcess a;
  ASSERT_EQ(a.open(kPanelMessage).index, 1u);
  {
    MutexHolder holder;
    holder.kill();
  }
  EXPECT_EQ(a.set("pitch-shift-value", 1, -2), VXT_OK);
  EXPECT_EQ(a.get("pitch-shift-value"), std::make_pair(VXT_OK, -2));
  ClientProcess b;
  EXPECT_EQ(b.open(kPanelMessage).result, VXT_OK);
}

}  // namespace
}  // namespace vxt::test
