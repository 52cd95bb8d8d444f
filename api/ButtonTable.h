#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "api/vxtapi.h"

namespace vxt::api {

// What a console button does, numbered as the public header's button actions.
enum class ButtonAction : int {
  EchoReverbDown = VXT_ACTION_ECHO_REVERB_DOWN,
  EchoReverbUp = VXT_ACTION_ECHO_REVERB_UP,
  VoiceAttenuationDown = VXT_ACTION_VOICE_ATTENUATION_DOWN,
  VoiceAttenuationUp = VXT_ACTION_VOICE_ATTENUATION_UP,
  KeyCtrlShiftS = VXT_ACTION_KEY_CTRL_SHIFT_S,
  KeyCtrlShiftG = VXT_ACTION_KEY_CTRL_SHIFT_G,
  KeyCtrlShiftN = VXT_ACTION_KEY_CTRL_SHIFT_N,
  PlaybackMute = VXT_ACTION_PLAYBACK_MUTE,
  MaskLeftVoice = VXT_ACTION_MASK_LEFT_VOICE,
  PitchDown = VXT_ACTION_PITCH_DOWN,
  PitchUp = VXT_ACTION_PITCH_UP,
  PitchReset = VXT_ACTION_PITCH_RESET,
  HoldAPressed = VXT_ACTION_HOLD_A_PRESSED,
  HoldAReleased = VXT_ACTION_HOLD_A_RELEASED,
  HoldBPressed = VXT_ACTION_HOLD_B_PRESSED,
  HoldBReleased = VXT_ACTION_HOLD_B_RELEASED,
  KeyCtrlShiftD = VXT_ACTION_KEY_CTRL_SHIFT_D,
  KeyCtrlShiftU = VXT_ACTION_KEY_CTRL_SHIFT_U,
  ResetVoiceEffects = VXT_ACTION_RESET_VOICE_EFFECTS,
  MagicVoice1 = VXT_ACTION_MAGIC_VOICE_1,
  MagicVoice2 = VXT_ACTION_MAGIC_VOICE_2,
  MagicVoice3 = VXT_ACTION_MAGIC_VOICE_3,
  MagicVoice4 = VXT_ACTION_MAGIC_VOICE_4,
  KeyCtrlB = VXT_ACTION_KEY_CTRL_B,
  KeyCtrlC = VXT_ACTION_KEY_CTRL_C,
  KeyCtrlF = VXT_ACTION_KEY_CTRL_F,
  KeyCtrlShiftB = VXT_ACTION_KEY_CTRL_SHIFT_B,
  KeyCtrlShiftF = VXT_ACTION_KEY_CTRL_SHIFT_F,
  KeyCtrlP = VXT_ACTION_KEY_CTRL_P,
  KeyCtrlS = VXT_ACTION_KEY_CTRL_S,
  SoundApplause = VXT_ACTION_SOUND_APPLAUSE,
  SoundShriek = VXT_ACTION_SOUND_SHRIEK,
  SoundLaughter = VXT_ACTION_SOUND_LAUGHTER,
  SoundBoo = VXT_ACTION_SOUND_BOO,
  SoundExplosion = VXT_ACTION_SOUND_EXPLOSION,
  ResetProgramEffects = VXT_ACTION_RESET_PROGRAM_EFFECTS,
};

// Actions 30 and later reach only the clients registered with VXT_FULL_EVENT_MESSAGE.
constexpr bool reachesFullEventClientsOnly(ButtonAction action) { return action >= ButtonAction::SoundApplause; }

// Report codes that mean more than their action: the three reset buttons (the double-press
// filter takes two of them, the third also raises ResetProgramEffects) and the releases of
// the hold buttons, which start no action by themselves.
inline constexpr uint32_t kResetCode = 0x06088000;
inline constexpr uint32_t kResetCodeAlt = 0x00098000;
inline constexpr uint32_t kResetWithEventCode = 0x11088000;
inline constexpr uint32_t kHoldReleaseCode = 0x00000000;
inline constexpr uint32_t kHoldReleaseCodeAlt = 0x10000000;

// The keys a shortcut button presses, in order, as virtual-key codes; released in reverse.
struct Chord {
  std::array<uint16_t, 3> keys{};
  std::size_t count = 0;

  std::span<const uint16_t> pressed() const { return {keys.data(), count}; }
};

inline constexpr uint16_t kVkShift = 0x10, kVkControl = 0x11;
constexpr Chord ctrl(char letter) { return {{kVkControl, static_cast<uint16_t>(letter)}, 2}; }
constexpr Chord ctrlShift(char letter) { return {{kVkControl, kVkShift, static_cast<uint16_t>(letter)}, 3}; }

// One input report that starts an action, by the name vxt-console gives its button; a
// shortcut button's chord; a hold button's press is followed by its release.
struct ButtonReport {
  uint32_t code;
  ButtonAction action;
  const char* name;
  Chord chord = {};
  std::optional<uint32_t> release = std::nullopt;
};

// Codes are bytes 0 to 3, little-endian: button events 00 80 <bank> <button>, hold buttons
// 00 <02|01> 00 <00|10>.
inline constexpr std::array<ButtonReport, 37> kButtonReports = {{
    {0x04088000, ButtonAction::EchoReverbDown, "echo-down"},
    {0x03088000, ButtonAction::EchoReverbUp, "echo-up"},
    {0x10088000, ButtonAction::VoiceAttenuationDown, "attenuation-down"},
    {0x0F088000, ButtonAction::VoiceAttenuationUp, "attenuation-up"},
    {0x03098000, ButtonAction::KeyCtrlShiftS, "ctrl-shift-s", ctrlShift('S')},
    {0x02098000, ButtonAction::KeyCtrlShiftG, "ctrl-shift-g", ctrlShift('G')},
    {0x04098000, ButtonAction::KeyCtrlShiftN, "ctrl-shift-n", ctrlShift('N')},
    {0x00038000, ButtonAction::PlaybackMute, "mute"},
    {0x05098000, ButtonAction::MaskLeftVoice, "mask-left-voice"},
    {0x0D088000, ButtonAction::PitchDown, "pitch-down"},
    {0x0C088000, ButtonAction::PitchUp, "pitch-up"},
    {0x01098000, ButtonAction::PitchReset, "pitch-reset"},
    {0x00000200, ButtonAction::HoldAPressed, "hold-a", {}, kHoldReleaseCode},
    {0x10000200, ButtonAction::HoldAPressed, "hold-a-alt", {}, kHoldReleaseCodeAlt},
    {0x00000100, ButtonAction::HoldBPressed, "hold-b", {}, kHoldReleaseCode},
    {0x10000100, ButtonAction::HoldBPressed, "hold-b-alt", {}, kHoldReleaseCodeAlt},
    {0x07098000, ButtonAction::KeyCtrlShiftD, "ctrl-shift-d", ctrlShift('D')},
    {0x06098000, ButtonAction::KeyCtrlShiftU, "ctrl-shift-u", ctrlShift('U')},
    {kResetCode, ButtonAction::ResetVoiceEffects, "reset"},
    {kResetWithEventCode, ButtonAction::ResetVoiceEffects, "reset-event"},
    {kResetCodeAlt, ButtonAction::ResetVoiceEffects, "reset-alt"},
    {0x07088000, ButtonAction::MagicVoice1, "magic-1"},
    {0x09088000, ButtonAction::MagicVoice2, "magic-2"},
    {0x0A088000, ButtonAction::MagicVoice3, "magic-3"},
    {0x08088000, ButtonAction::MagicVoice4, "magic-4"},
    {0x09098000, ButtonAction::KeyCtrlB, "ctrl-b", ctrl('B')},
    {0x0B098000, ButtonAction::KeyCtrlC, "ctrl-c", ctrl('C')},
    {0x0D098000, ButtonAction::KeyCtrlF, "ctrl-f", ctrl('F')},
    {0x08098000, ButtonAction::KeyCtrlShiftB, "ctrl-shift-b", ctrlShift('B')},
    {0x0A098000, ButtonAction::KeyCtrlShiftF, "ctrl-shift-f", ctrlShift('F')},
    {0x0C098000, ButtonAction::KeyCtrlP, "ctrl-p", ctrl('P')},
    {0x0E098000, ButtonAction::KeyCtrlS, "ctrl-s", ctrl('S')},
    {0x050A8000, ButtonAction::SoundApplause, "applause"},
    {0x040A8000, ButtonAction::SoundShriek, "shriek"},
    {0x030A8000, ButtonAction::SoundLaughter, "laughter"},
    {0x020A8000, ButtonAction::SoundBoo, "boo"},
    {0x010A8000, ButtonAction::SoundExplosion, "explosion"},
}};

// The chord of a shortcut action; none for the other actions.
constexpr std::optional<Chord> chordOf(ButtonAction action) {
  for (const ButtonReport& button : kButtonReports)
    if (button.action == action && button.chord.count != 0) return button.chord;
  return std::nullopt;
}

}  // namespace vxt::api
