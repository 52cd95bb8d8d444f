// The exported C interface: thin entries into the logic, no exceptions across.
#include "api/vxtapi.h"

#include "api/ClientSessions.h"
#include "api/EffectSettings.h"
#include "api/MessageWindows.h"
#include "api/ResultText.h"
#include "api/Versions.h"

using namespace vxt::api;

extern "C" {

VXTRESULT VXT_Open(VXTHWND window, uint32_t message, uint32_t* index) { return openClient(window, message, index); }
VXTRESULT VXT_Close(uint32_t index) { return closeClient(index); }

VXTRESULT VXT_IsKaraokeEffectEnabled(int32_t* v) { return getSetting(kKaraokeEffect, v); }
VXTRESULT VXT_IsMicEffectEnabled(int32_t* v) { return getSetting(kMicEffect, v); }
VXTRESULT VXT_GetMicEffectType(int32_t* v) { return getSetting(kMicEffectType, v); }
VXTRESULT VXT_GetEchoReverbValue(int32_t* v) { return getSetting(kEchoReverb, v); }
VXTRESULT VXT_GetMagicVoiceType(int32_t* v) { return getSetting(kMagicVoiceType, v); }
VXTRESULT VXT_IsPitchShiftEnabled(int32_t* v) { return getSetting(kPitchShift, v); }
VXTRESULT VXT_GetPitchShiftValue(int32_t* v) { return getSetting(kPitchShiftValue, v); }
VXTRESULT VXT_IsVoiceAttenuationEnabled(int32_t* v) { return getSetting(kVoiceAttenuation, v); }
VXTRESULT VXT_GetVoiceAttenuationValue(int32_t* v) { return getSetting(kVoiceAttenuationValue, v); }
VXTRESULT VXT_IsMaskLeftVoiceEnabled(int32_t* v) { return getSetting(kMaskLeftVoice, v); }
VXTRESULT VXT_IsKeyboardShortcutEnabled(int32_t* v) { return getKeyboardShortcutEnabled(v); }

VXTRESULT VXT_EnableKaraokeEffect(uint32_t i, int32_t on) { return enableKaraokeEffect(i, on); }
VXTRESULT VXT_EnableMicEffect(uint32_t i, int32_t on) { return enableMicEffect(i, on); }
VXTRESULT VXT_SetMicEffectType(uint32_t i, int32_t t) { return setMicEffectType(i, t); }
VXTRESULT VXT_SetEchoReverbValue(uint32_t i, int32_t v) { return setEchoReverbValue(i, v); }
VXTRESULT VXT_SetMagicVoiceType(uint32_t i, int32_t t) { return setMagicVoiceType(i, t); }
VXTRESULT VXT_EnablePitchShift(uint32_t i, int32_t on) { return enablePitchShift(i, on); }
VXTRESULT VXT_SetPitchShiftValue(uint32_t i, int32_t v) { return setPitchShiftValue(i, v); }
VXTRESULT VXT_EnableVoiceAttenuation(uint32_t i, int32_t on) { return enableVoiceAttenuation(i, on); }
VXTRESULT VXT_SetVoiceAttenuationValue(uint32_t i, int32_t v) { return setVoiceAttenuationValue(i, v); }
VXTRESULT VXT_EnableMaskLeftVoice(uint32_t i, int32_t on) { return enableMaskLeftVoice(i, on); }
VXTRESULT VXT_EnableKeyboardShortcut(uint32_t i, int32_t on) { return enableKeyboardShortcut(i, on); }

VXTRESULT VXT_GetDriverVersion(uint32_t* version) { return getDriverVersion(version); }
VXTRESULT VXT_GetAPIVersion(uint32_t* version) { return getApiVersion(version); }
VXTRESULT VXT_PopUpControlPanel(void) { return popUpControlPanel(); }
const char* VXT_GetResultText(VXTRESULT result) { return resultText(result); }

VXTRESULT VXTWIN_Create(const char* title, VXTHWND* window) { return createClientWindow(title, window); }
VXTRESULT VXTWIN_Destroy(VXTHWND window) { return destroyClientWindow(window); }
int VXTWIN_Descriptor(VXTHWND window) { return clientWindowDescriptor(window); }
VXTRESULT VXTWIN_Next(VXTHWND window, VXTMSG* msg, int32_t timeoutMs) {
  return nextClientMessage(window, msg, timeoutMs);
}
VXTRESULT VXTWIN_Find(const char* title, VXTHWND* window) { return findClientWindow(title, window); }
VXTRESULT VXTWIN_Post(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return postClientMessage(window, message, wParam, lParam);
}

}  // extern "C"
