// The exported C interface: thin entries into the logic, no exceptions across.
#include "api/vxtapi.h"

#include <exception>
#include <new>

#include "api/ClientSessions.h"
#include "api/EffectSettings.h"
#include "api/MessageWindows.h"
#include "api/ResultText.h"
#include "api/Versions.h"
#include "platform/core/SystemLog.h"

using namespace vxt::api;

namespace {

// No C++ exception may reach a C caller (it would end the program): an allocation or a
// thread start that failed is the call's failure, with a line in the system log.
template <class Result, class Call>
Result guarded(const char* name, Result failure, Call&& call) noexcept {
  try {
    // A VXTRESULT error that the call returns passes through unchanged and unlogged; only an
    // exception reaches the handlers below.
    return call();
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, its base class, which would
    // otherwise take bad_alloc first. The function is noexcept, so an exception leaving a handler
    // would still end the program.
    vxt::platform::logCallFailure(name, "out of memory");
  } catch (const std::exception& e) {
    vxt::platform::logCallFailure(name, e.what());
  } catch (...) {
    // Catches thrown values that do not derive from std::exception and so have no what() to log.
    vxt::platform::logCallFailure(name, "unexpected error");
  }
  // Reached only after a handler has logged.
  return failure;
}

}  // namespace

extern "C" {

// __func__ is passed from here, outside the lambda, so the log names the exported entry; inside
// the lambda it would name the lambda's call operator.
VXTRESULT VXT_Open(VXTHWND window, uint32_t message, uint32_t* index) {
  return guarded(__func__, VXT_E_FAIL, [&] { return openClient(window, message, index); });
}
VXTRESULT VXT_Close(uint32_t index) {
  return guarded(__func__, VXT_E_FAIL, [&] { return closeClient(index); });
}

// The getters take no client index and read the shared block, not the device. A null pointer gives
// VXT_E_INVALIDARG even before the process is open, and on any failure *v is left as it was.
VXTRESULT VXT_IsKaraokeEffectEnabled(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kKaraokeEffect, v); });
}
// Tells the stored wish, not what the device does: with the karaoke effect off this can read 1
// while the device was given 0.
VXTRESULT VXT_IsMicEffectEnabled(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kMicEffect, v); });
}
VXTRESULT VXT_GetMicEffectType(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kMicEffectType, v); });
}
VXTRESULT VXT_GetEchoReverbValue(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kEchoReverb, v); });
}
VXTRESULT VXT_GetMagicVoiceType(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kMagicVoiceType, v); });
}
VXTRESULT VXT_IsPitchShiftEnabled(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kPitchShift, v); });
}
VXTRESULT VXT_GetPitchShiftValue(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kPitchShiftValue, v); });
}
VXTRESULT VXT_IsVoiceAttenuationEnabled(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kVoiceAttenuation, v); });
}
VXTRESULT VXT_GetVoiceAttenuationValue(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kVoiceAttenuationValue, v); });
}
// After a refresh this value is judged by the left gain alone, though both gains must have been
// readable.
VXTRESULT VXT_IsMaskLeftVoiceEnabled(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getSetting(kMaskLeftVoice, v); });
}
// The block keeps the opposite flag, so a stored 0 reads as 1 here.
VXTRESULT VXT_IsKeyboardShortcutEnabled(int32_t* v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getKeyboardShortcutEnabled(v); });
}

// Any nonzero value counts as on: 5 is stored as 1. The microphone items are rewritten too; a
// failed write of theirs is not reported, but a mutex timeout is, and then the block keeps its old
// karaoke value although the device already has the new one.
VXTRESULT VXT_EnableKaraokeEffect(uint32_t i, int32_t on) {
  return guarded(__func__, VXT_E_FAIL, [&] { return enableKaraokeEffect(i, on); });
}
// The wish also goes to the registry, from which a refresh takes it back while the karaoke effect
// is off.
VXTRESULT VXT_EnableMicEffect(uint32_t i, int32_t on) {
  return guarded(__func__, VXT_E_FAIL, [&] { return enableMicEffect(i, on); });
}
VXTRESULT VXT_SetMicEffectType(uint32_t i, int32_t t) {
  return guarded(__func__, VXT_E_FAIL, [&] { return setMicEffectType(i, t); });
}
// If the device write fails, the block keeps its old value and no client is notified.
VXTRESULT VXT_SetEchoReverbValue(uint32_t i, int32_t v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return setEchoReverbValue(i, v); });
}
VXTRESULT VXT_SetMagicVoiceType(uint32_t i, int32_t t) {
  return guarded(__func__, VXT_E_FAIL, [&] { return setMagicVoiceType(i, t); });
}
VXTRESULT VXT_EnablePitchShift(uint32_t i, int32_t on) {
  return guarded(__func__, VXT_E_FAIL, [&] { return enablePitchShift(i, on); });
}
VXTRESULT VXT_SetPitchShiftValue(uint32_t i, int32_t v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return setPitchShiftValue(i, v); });
}
VXTRESULT VXT_EnableVoiceAttenuation(uint32_t i, int32_t on) {
  return guarded(__func__, VXT_E_FAIL, [&] { return enableVoiceAttenuation(i, on); });
}
VXTRESULT VXT_SetVoiceAttenuationValue(uint32_t i, int32_t v) {
  return guarded(__func__, VXT_E_FAIL, [&] { return setVoiceAttenuationValue(i, v); });
}
VXTRESULT VXT_EnableMaskLeftVoice(uint32_t i, int32_t on) {
  return guarded(__func__, VXT_E_FAIL, [&] { return enableMaskLeftVoice(i, on); });
}
// Writes nothing to the device, yet still needs a ready console and an index belonging to this
// process.
VXTRESULT VXT_EnableKeyboardShortcut(uint32_t i, int32_t on) {
  return guarded(__func__, VXT_E_FAIL, [&] { return enableKeyboardShortcut(i, on); });
}

VXTRESULT VXT_GetDriverVersion(uint32_t* version) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getDriverVersion(version); });
}
VXTRESULT VXT_GetAPIVersion(uint32_t* version) {
  return guarded(__func__, VXT_E_FAIL, [&] { return getApiVersion(version); });
}
VXTRESULT VXT_PopUpControlPanel(void) {
  return guarded(__func__, VXT_E_FAIL, [&] { return popUpControlPanel(); });
}
// The one entry outside guarded, so resultText itself must not throw.
const char* VXT_GetResultText(VXTRESULT result) { return resultText(result); }

// Capturing the parameters by reference works because guarded runs the lambda before this entry
// returns.
VXTRESULT VXTWIN_Create(const char* title, VXTHWND* window) {
  return guarded(__func__, VXT_E_FAIL, [&] { return createClientWindow(title, window); });
}
VXTRESULT VXTWIN_Destroy(VXTHWND window) {
  return guarded(__func__, VXT_E_FAIL, [&] { return destroyClientWindow(window); });
}
// Fails with -1 instead of a VXTRESULT, which also makes int the result type of guarded.
int VXTWIN_Descriptor(VXTHWND window) {
  return guarded(__func__, -1, [&] { return clientWindowDescriptor(window); });
}
VXTRESULT VXTWIN_Next(VXTHWND window, VXTMSG* msg, int32_t timeoutMs) {
  return guarded(__func__, VXT_E_FAIL, [&] { return nextClientMessage(window, msg, timeoutMs); });
}
VXTRESULT VXTWIN_Find(const char* title, VXTHWND* window) {
  return guarded(__func__, VXT_E_FAIL, [&] { return findClientWindow(title, window); });
}
VXTRESULT VXTWIN_Post(VXTHWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return guarded(__func__, VXT_E_FAIL, [&] { return postClientMessage(window, message, wParam, lParam); });
}

}  // extern "C"
