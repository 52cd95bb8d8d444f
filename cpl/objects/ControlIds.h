#pragma once

#include <cstdint>

namespace vxt::cpl {

// The ids of the main window's skin objects, each also the control id of the object's
// window. Runs of one kind are consecutive: the panel creates them from the first id.
enum ControlId : int32_t {
  kMainDialog = 40000,
  kTabKaraoke = 40001,
  kTabMixer,
  kTabAbout,
  kCloseButton,

  // The master, then playback sources 0, 1, 3 and 4.
  kMasterMute = 40010,
  kWaveMute,
  kMicMute,
  kLineInMute,
  kMidiMute,

  // Pair n of the mixer: volume kRecordingVolume + n with balance kRecordingBalance + n.
  kRecordingVolume = 40020,
  kMasterVolume,
  kWaveVolume,
  kMicVolume,
  kLineInVolume,
  kMidiVolume,
  kRecordingBalance = 40030,
  kMasterBalance,
  kWaveBalance,
  kMicBalance,
  kLineInBalance,
  kMidiBalance,

  kKaraokeCheck = 40040,
  kMicEffectCheck,
  kPitchShiftCheck,
  kAttenuationCheck,
  kMaskLeftVoiceCheck,
  kRecordingSwitch,

  // The microphone effect's type: the magic voice (1) or echo and reverb (0).
  kMagicVoiceRadio = 40050,
  kEchoRadio,

  // Magic voice types 0 to 4.
  kStandardVoice = 40060,
  kRobotVoice,
  kMaleVoice,
  kFemaleVoice,
  kChildVoice,

  kEchoSlider = 40070,
  kPitchSlider,
  kAttenuationSlider,

  // The karaoke page's texts: two slider labels, then the three effect amounts.
  kMasterLabel = 40100,
  kRecordLabel,
  kEchoText,
  kPitchText,
  kAttenuationText,

  // The mixer page's labels of its four lines.
  kWaveLabel = 40110,
  kMicLabel,
  kLineInLabel,
  kMidiLabel,

  kProductText = 40120,
  kDeviceText,
  kPanelVersionText,
  kApiVersionText,
  kPackageText,
  kDriverVersionText,

  // The recording source: the closed box, its drop-down list and the list's parts.
  kSourceBox = 40130,
  kSourceList,
  kSourceListDown,
  kSourceListUp,
  kSourceListScroll,
};

}  // namespace vxt::cpl
