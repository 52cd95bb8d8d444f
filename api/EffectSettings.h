#pragma once
#include <cstdint>

#include "api/SharedState.h"
#include "api/vxtapi.h"

namespace vxt::api {

// The getters: copy one block field under the shared mutex.
VXTRESULT getSetting(uint32_t SharedState::*field, int32_t* out);
VXTRESULT getSetting(int32_t SharedState::*field, int32_t* out);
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

// Magic voice numbering: API 0..4 <-> device codes.
uint32_t magicVoiceToDevice(uint32_t apiType);
// False for a device code above 4 (the block keeps its value).
bool magicVoiceFromDevice(uint32_t deviceCode, uint32_t& apiType);

// Mask left voice through the gain table: element 0 = -40 when on, element 1 = 0.
bool writeMaskLeftVoice(bool on);

}  // namespace vxt::api
