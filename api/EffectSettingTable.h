#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "api/DriverControl.h"
#include "api/SharedState.h"
#include "api/vxtapi.h"

namespace vxt::api {

// How a setting's API value travels to the console and back.
enum class Encoding : uint8_t {
  LowByte,     // on/off: the low byte of the item's value word
  Word,        // the whole word, the same number
  Code,        // the whole word, the same number; a code read outside the range is not taken
  Fixed16,     // the whole word, value x 65536 (signed 16.16)
  MagicVoice,  // the whole word, the device's code for the API number; unknown codes are not taken
  MicItems,    // on/off: the low byte to kMicEffectItems together, read back from the row's item
  MaskGain,    // the gain table: kLeftGain = kMaskedGain when on, else 0; kRightGain = 0
  BlockOnly,   // not sent to the device
};

using BlockField = std::variant<uint32_t SharedState::*, int32_t SharedState::*>;

// One effect setting: where the block keeps it, what the API accepts, the driver item that
// carries it, the notification its change sends, and its registry value if it has one.
struct EffectSetting {
  BlockField field;
  Encoding encoding;
  uint32_t notifyCode;
  uint32_t group = 0;
  uint32_t item = 0;
  int32_t low = 0;
  int32_t high = 1;
  const char* registryName = nullptr;
  bool refreshNeedsRead = true;  // a failed read of it makes the refresh fail
};

inline constexpr uint32_t kMicEffectItems[] = {0, 2, 5};
inline constexpr uint32_t kLeftGain = 0;
inline constexpr uint32_t kRightGain = 1;
inline constexpr int32_t kMaskedGain = -40;
inline constexpr int32_t kMaskedBelow = -35;

// A left gain (whole units) below -35 reads as the left voice masked.
constexpr bool readsAsMasked(int32_t leftGain) { return leftGain < kMaskedBelow; }

inline constexpr EffectSetting kKaraokeEffect{.field = &SharedState::karaokeEffect,
                                              .encoding = Encoding::LowByte,
                                              .notifyCode = VXT_NOTIFY_KARAOKE_EFFECT,
                                              .group = DriverControl::kGroupEffects,
                                              .item = 0};
// The block keeps the wish; the device's items carry it AND the karaoke effect.
inline constexpr EffectSetting kMicEffect{.field = &SharedState::micEffect,
                                          .encoding = Encoding::MicItems,
                                          .notifyCode = VXT_NOTIFY_MIC_EFFECT,
                                          .group = DriverControl::kGroupMic,
                                          .item = 2,
                                          .registryName = "dwEnableMicEffect"};
inline constexpr EffectSetting kMicEffectType{.field = &SharedState::micEffectType,
                                              .encoding = Encoding::Code,
                                              .notifyCode = VXT_NOTIFY_MIC_EFFECT_TYPE,
                                              .group = DriverControl::kGroupMic,
                                              .item = 1,
                                              .low = VXT_MIC_EFFECT_TYPE_ECHO_REVERB,
                                              .high = VXT_MIC_EFFECT_TYPE_MAGIC_VOICE};
inline constexpr EffectSetting kEchoReverb{.field = &SharedState::echoReverb,
                                           .encoding = Encoding::Fixed16,
                                           .notifyCode = VXT_NOTIFY_ECHO_REVERB,
                                           .group = DriverControl::kGroupMic,
                                           .item = 3,
                                           .low = VXT_ECHO_REVERB_MIN,
                                           .high = VXT_ECHO_REVERB_MAX};
inline constexpr EffectSetting kMagicVoiceType{.field = &SharedState::magicVoiceType,
                                               .encoding = Encoding::MagicVoice,
                                               .notifyCode = VXT_NOTIFY_VOICE_TYPE,
                                               .group = DriverControl::kGroupMic,
                                               .item = 4,
                                               .low = VXT_MAGIC_VOICE_NONE,
                                               .high = VXT_MAGIC_VOICE_MAX};
inline constexpr EffectSetting kPitchShift{.field = &SharedState::pitchShift,
                                           .encoding = Encoding::LowByte,
                                           .notifyCode = VXT_NOTIFY_PITCH_SHIFT,
                                           .group = DriverControl::kGroupEffects,
                                           .item = 1};
inline constexpr EffectSetting kPitchShiftValue{.field = &SharedState::pitchShiftValue,
                                                .encoding = Encoding::Word,
                                                .notifyCode = VXT_NOTIFY_PITCH_SHIFT_VALUE,
                                                .group = DriverControl::kGroupEffects,
                                                .item = 2,
                                                .low = VXT_PITCH_SHIFT_MIN,
                                                .high = VXT_PITCH_SHIFT_MAX,
                                                .refreshNeedsRead = false};
inline constexpr EffectSetting kVoiceAttenuation{.field = &SharedState::voiceAttenuation,
                                                 .encoding = Encoding::LowByte,
                                                 .notifyCode = VXT_NOTIFY_VOICE_ATTENUATION,
                                                 .group = DriverControl::kGroupEffects,
                                                 .item = 3};
inline constexpr EffectSetting kVoiceAttenuationValue{.field = &SharedState::voiceAttenuationValue,
                                                      .encoding = Encoding::Word,
                                                      .notifyCode = VXT_NOTIFY_VOICE_ATTENUATION_VALUE,
                                                      .group = DriverControl::kGroupEffects,
                                                      .item = 4,
                                                      .low = VXT_VOICE_ATTENUATION_MIN,
                                                      .high = VXT_VOICE_ATTENUATION_MAX};
inline constexpr EffectSetting kMaskLeftVoice{.field = &SharedState::maskLeftVoice,
                                              .encoding = Encoding::MaskGain,
                                              .notifyCode = VXT_NOTIFY_MASK_LEFT_VOICE,
                                              .group = DriverControl::kGroupGains,
                                              .item = kLeftGain};
// Kept inverted: the block's field is 1 while the shortcuts are off.
inline constexpr EffectSetting kKeyboardShortcutsOff{.field = &SharedState::keyboardShortcutsOff,
                                                     .encoding = Encoding::BlockOnly,
                                                     .notifyCode = VXT_NOTIFY_KEYBOARD_SHORTCUT};

// In the block's order; the refresh reads the single-item settings in the reverse of it.
inline constexpr std::array kEffectSettings{
    kKaraokeEffect,   kMicEffect,        kMicEffectType,         kEchoReverb,    kMagicVoiceType,      kPitchShift,
    kPitchShiftValue, kVoiceAttenuation, kVoiceAttenuationValue, kMaskLeftVoice, kKeyboardShortcutsOff};

// True for the settings that one driver item carries on its own.
constexpr bool isSingleItem(const EffectSetting& s) {
  return s.encoding != Encoding::MicItems && s.encoding != Encoding::MaskGain && s.encoding != Encoding::BlockOnly;
}

// On/off settings store what they are given; the others refuse a value outside their range.
constexpr bool isSwitch(const EffectSetting& s) { return s.encoding == Encoding::LowByte || !isSingleItem(s); }

constexpr bool inRange(const EffectSetting& s, int32_t value) { return value >= s.low && value <= s.high; }

int32_t loadSetting(const SharedState& block, const EffectSetting& s);
void storeSetting(SharedState& block, const EffectSetting& s, int32_t value);

// The value word of a single-item setting.
uint32_t toDevice(const EffectSetting& s, int32_t value);
// The API value a single item's word holds; nothing when the setting does not take it.
std::optional<int32_t> fromDevice(const EffectSetting& s, uint32_t word);

// Writes the value of any setting but kMicEffect's wish (MicItems write the flag given).
// A setter stops at the first failed write of the gain table; a button action writes all
// of it, whatever each write gives.
enum class GainWrites { UntilFailure, All };
bool writeSetting(DriverControl& driver, const EffectSetting& s, int32_t value,
                  GainWrites gains = GainWrites::UntilFailure);

}  // namespace vxt::api
