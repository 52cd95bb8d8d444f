#include "api/EffectSettingTable.h"

#include <iterator>
#include <type_traits>

namespace vxt::api {

namespace {

// Magic voice numbering: API 0..4 <-> device codes.
constexpr uint32_t kMagicVoiceToDevice[] = {0, 1, 3, 4, 2};
constexpr int32_t kMagicVoiceFromDevice[] = {0, 1, 4, 2, 3};
static_assert(std::size(kMagicVoiceToDevice) == VXT_MAGIC_VOICE_MAX + 1);
static_assert(std::size(kMagicVoiceFromDevice) == VXT_MAGIC_VOICE_MAX + 1);

uint32_t lowByte(int32_t value) { return static_cast<uint32_t>(value) & 0xFF; }

}  // namespace

int32_t loadSetting(const SharedState& block, const EffectSetting& s) {
  return std::visit([&](auto field) { return static_cast<int32_t>(block.*field); }, s.field);
}

void storeSetting(SharedState& block, const EffectSetting& s, int32_t value) {
  std::visit([&](auto field) { block.*field = static_cast<std::remove_reference_t<decltype(block.*field)>>(value); },
             s.field);
}

uint32_t toDevice(const EffectSetting& s, int32_t value) {
  switch (s.encoding) {
    case Encoding::LowByte:
    case Encoding::MicItems:
      return lowByte(value);
    case Encoding::Fixed16:
      return static_cast<uint32_t>(intToFixed(value));
    case Encoding::MagicVoice:
      return inRange(s, value) ? kMagicVoiceToDevice[value] : static_cast<uint32_t>(value);
    default:
      return static_cast<uint32_t>(value);
  }
}

std::optional<int32_t> fromDevice(const EffectSetting& s, uint32_t word) {
  switch (s.encoding) {
    case Encoding::LowByte:
    case Encoding::MicItems:
      return static_cast<int32_t>(word & 0xFF);
    case Encoding::Fixed16:
      return fixedToInt(static_cast<int32_t>(word));
    case Encoding::MagicVoice:
      if (word > static_cast<uint32_t>(s.high)) return std::nullopt;
      return kMagicVoiceFromDevice[word];
    case Encoding::Code:
      if (!inRange(s, static_cast<int32_t>(word))) return std::nullopt;
      return static_cast<int32_t>(word);
    default:
      return static_cast<int32_t>(word);
  }
}

bool writeSetting(DriverControl& driver, const EffectSetting& s, int32_t value, GainWrites gains) {
  switch (s.encoding) {
    case Encoding::MicItems:
      return driver.applyMicEffect(toDevice(s, value));
    case Encoding::MaskGain: {
      const bool left = driver.setGainElement(kLeftGain, value != 0 ? kMaskedGain : 0);
      if (!left && gains == GainWrites::UntilFailure) return false;
      return driver.setGainElement(kRightGain, 0) && left;
    }
    case Encoding::BlockOnly:
      return true;
    default:
      return driver.writeItem(s.group, s.item, toDevice(s, value));
  }
}

}  // namespace vxt::api
