#include "tools/vxtctl/Settings.h"

#include <cstring>

namespace {

const Setting kSettings[] = {
    {"karaoke", VXT_IsKaraokeEffectEnabled, VXT_EnableKaraokeEffect, 0, 1},
    {"mic-effect", VXT_IsMicEffectEnabled, VXT_EnableMicEffect, 0, 1},
    {"mic-effect-type", VXT_GetMicEffectType, VXT_SetMicEffectType, VXT_MIC_EFFECT_TYPE_ECHO_REVERB,
     VXT_MIC_EFFECT_TYPE_MAGIC_VOICE},
    {"echo-reverb", VXT_GetEchoReverbValue, VXT_SetEchoReverbValue, VXT_ECHO_REVERB_MIN, VXT_ECHO_REVERB_MAX},
    {"magic-voice", VXT_GetMagicVoiceType, VXT_SetMagicVoiceType, VXT_MAGIC_VOICE_NONE, VXT_MAGIC_VOICE_MAX},
    {"pitch-shift", VXT_IsPitchShiftEnabled, VXT_EnablePitchShift, 0, 1},
    {"pitch-shift-value", VXT_GetPitchShiftValue, VXT_SetPitchShiftValue, VXT_PITCH_SHIFT_MIN, VXT_PITCH_SHIFT_MAX},
    {"voice-attenuation", VXT_IsVoiceAttenuationEnabled, VXT_EnableVoiceAttenuation, 0, 1},
    {"voice-attenuation-value", VXT_GetVoiceAttenuationValue, VXT_SetVoiceAttenuationValue, VXT_VOICE_ATTENUATION_MIN,
     VXT_VOICE_ATTENUATION_MAX},
    {"mask-left-voice", VXT_IsMaskLeftVoiceEnabled, VXT_EnableMaskLeftVoice, 0, 1},
    {"keyboard-shortcuts", VXT_IsKeyboardShortcutEnabled, VXT_EnableKeyboardShortcut, 0, 1},
};

const char* const kActions[] = {"echo/reverb down",
                                "echo/reverb up",
                                "voice attenuation down",
                                "voice attenuation up",
                                "Ctrl+Shift+S",
                                "Ctrl+Shift+G",
                                "Ctrl+Shift+N",
                                "playback mute",
                                "mask left voice",
                                "pitch down",
                                "pitch up",
                                "pitch reset",
                                "hold A pressed",
                                "hold A released",
                                "hold B pressed",
                                "hold B released",
                                "Ctrl+Shift+D",
                                "Ctrl+Shift+U",
                                "reset voice effects",
                                "magic voice 1",
                                "magic voice 2",
                                "magic voice 3",
                                "magic voice 4",
                                "Ctrl+B",
                                "Ctrl+C",
                                "Ctrl+F",
                                "Ctrl+Shift+B",
                                "Ctrl+Shift+F",
                                "Ctrl+P",
                                "Ctrl+S",
                                "applause",
                                "shriek",
                                "laughter",
                                "boo",
                                "explosion",
                                "reset (event 35)"};

}  // namespace

// The match is exact and case-sensitive, so "Karaoke" yields nullptr. The name itself must not be
// null, because strcmp reads it.
const Setting* findSetting(const char* name) {
  for (const Setting& s : kSettings)
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

const Setting* allSettings(int* count) {
  *count = static_cast<int>(sizeof kSettings / sizeof kSettings[0]);
  return kSettings;
}

const char* notificationName(uintptr_t code) {
  switch (code) {
    case VXT_NOTIFY_DEVICE_READY:
      return "device-ready";
    case VXT_NOTIFY_DEVICE_REMOVED:
      return "device-removed";
    case VXT_NOTIFY_KARAOKE_EFFECT:
      return "karaoke";
    case VXT_NOTIFY_MIC_EFFECT:
      return "mic-effect";
    case VXT_NOTIFY_MIC_EFFECT_TYPE:
      return "mic-effect-type";
    case VXT_NOTIFY_ECHO_REVERB:
      return "echo-reverb";
    case VXT_NOTIFY_VOICE_TYPE:
      return "magic-voice";
    case VXT_NOTIFY_PITCH_SHIFT:
      return "pitch-shift";
    case VXT_NOTIFY_PITCH_SHIFT_VALUE:
      return "pitch-shift-value";
    case VXT_NOTIFY_VOICE_ATTENUATION:
      return "voice-attenuation";
    case VXT_NOTIFY_VOICE_ATTENUATION_VALUE:
      return "voice-attenuation-value";
    case VXT_NOTIFY_MASK_LEFT_VOICE:
      return "mask-left-voice";
    case VXT_NOTIFY_BUTTON:
      return "button";
    case VXT_NOTIFY_KEYBOARD_SHORTCUT:
      return "keyboard-shortcuts";
    default:
      return "unknown";
  }
}

// Both ends are checked before indexing: -1 and 36 give "unknown". The cast keeps the comparison
// signed.
const char* actionName(intptr_t action) {
  if (action < 0 || action >= static_cast<intptr_t>(sizeof kActions / sizeof kActions[0])) return "unknown";
  return kActions[action];
}
