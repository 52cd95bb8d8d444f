#include "api/EffectSettingTable.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vxt::api {
namespace {

// What a setter sends is what the refresh reads back, for every value a setting takes.
TEST(EffectSettingTable, EveryValueReadsBackAsWritten) {
  for (const EffectSetting& s : kEffectSettings) {
    if (!isSingleItem(s)) continue;
    SCOPED_TRACE(testing::Message() << "group " << s.group << " item " << s.item);
    for (int32_t value = s.low; value <= s.high; ++value) EXPECT_EQ(fromDevice(s, toDevice(s, value)), value);
  }
}

TEST(EffectSettingTable, NoTwoSettingsShareADriverItem) {
  std::set<std::pair<uint32_t, uint32_t>> items;
  for (const EffectSetting& s : kEffectSettings) {
    if (s.encoding == Encoding::BlockOnly) continue;
    EXPECT_TRUE(items.emplace(s.group, s.item).second) << "group " << s.group << " item " << s.item;
  }
  for (uint32_t item : kMicEffectItems) {
    if (item == kMicEffect.item) continue;
    EXPECT_TRUE(items.emplace(kMicEffect.group, item).second) << "mic item " << item;
  }
}

// The device words as the console's driver defines them, written out independently of the
// table's encodings: a mapping changed in both directions still fails here.
struct DeviceWordCase {
  const char* name;
  const EffectSetting& setting;
  int32_t value;
  uint32_t word;
};

const DeviceWordCase kDeviceWords[] = {
    {"magic voice none", kMagicVoiceType, 0, 0},
    {"magic voice 1", kMagicVoiceType, 1, 1},
    {"magic voice 2", kMagicVoiceType, 2, 3},
    {"magic voice 3", kMagicVoiceType, 3, 4},
    {"magic voice 4", kMagicVoiceType, 4, 2},
    {"echo -12", kEchoReverb, -12, 0xFFF40000u},
    {"echo -1", kEchoReverb, -1, 0xFFFF0000u},
    {"echo 1", kEchoReverb, 1, 0x00010000u},
    {"echo 12", kEchoReverb, 12, 0x000C0000u},
    {"mic effect type echo", kMicEffectType, 0, 0},
    {"mic effect type magic voice", kMicEffectType, 1, 1},
    {"pitch shift -2", kPitchShiftValue, -2, 0xFFFFFFFEu},
    {"voice attenuation 35", kVoiceAttenuationValue, 35, 35},
    {"karaoke effect on", kKaraokeEffect, 1, 1},
};

TEST(EffectSettingTable, ValuesTravelAsTheDeviceWords) {
  for (const DeviceWordCase& c : kDeviceWords) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toDevice(c.setting, c.value), c.word);
    EXPECT_EQ(fromDevice(c.setting, c.word), c.value);
  }
}

// The mask takes the left channel's gain element to -40 (16.16 on the device) and leaves
// the right one at 0; a left gain reads as masked below -35.
TEST(EffectSettingTable, MaskGainIsMinusFortyOnTheLeftChannel) {
  EXPECT_EQ(kLeftGain, 0u);
  EXPECT_EQ(kRightGain, 1u);
  EXPECT_EQ(static_cast<uint32_t>(intToFixed(kMaskedGain)), 0xFFD80000u);
  EXPECT_FALSE(readsAsMasked(fixedToInt(static_cast<int32_t>(0xFFDD0000u))));  // -35
  EXPECT_TRUE(readsAsMasked(fixedToInt(static_cast<int32_t>(0xFFDC0000u))));   // -36
}

// Words the device may hold that no API value gives: the block keeps its value.
TEST(EffectSettingTable, UnknownCodesAreNotTaken) {
  EXPECT_EQ(fromDevice(kMagicVoiceType, 5), std::nullopt);
  EXPECT_EQ(fromDevice(kMicEffectType, 2), std::nullopt);
  EXPECT_EQ(fromDevice(kMicEffectType, 0xFFFFFFFFu), std::nullopt);
  EXPECT_EQ(fromDevice(kEchoReverb, static_cast<uint32_t>(-163840)), -2);  // -2.5 truncates toward zero
  EXPECT_EQ(fromDevice(kKaraokeEffect, 0x0101), 1);                        // only the low byte counts
}

}  // namespace
}  // namespace vxt::api
