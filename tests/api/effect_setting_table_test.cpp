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
