#pragma once
#include <cstdint>

#include "api/EffectSettingTable.h"
#include "api/vxtapi.h"

namespace vxt::api {

// The getters: copy one setting's block field under the shared mutex.
VXTRESULT getSetting(const EffectSetting& setting, int32_t* out);
VXTRESULT getKeyboardShortcutEnabled(int32_t* out);

VXTRESULT enableKaraokeEffect(uint32_t index, int32_t on);
VXTRESULT enableMicEffect(uint32_t index, int32_t on);
VXTRESULT setMicEffectType(uint32_t index, int32_t type);
VXTRESULT setEchoReverbValue(uint32_t index, int32_t value);
VXTRESULT setMagicVoiceType(uint32_t index, int32_t type);
VXTRESULT enablePitchShift(uint32_t index, int32_t on);
VXTRESULT setPitchShiftValue(uint32_t index, int32_t value);
VXTRESULT enableVoiceAttenuation(uint32_t index, int32_t on);
VXTRESULT setVoiceAttenuationValue(uint32_t index, int32_t value);
VXTRESULT enableMaskLeftVoice(uint32_t index, int32_t on);
VXTRESULT enableKeyboardShortcut(uint32_t index, int32_t on);

// Reads every setting back from the device into the block; sets ready on success.
VXTRESULT refreshSettings();

}  // namespace vxt::api
