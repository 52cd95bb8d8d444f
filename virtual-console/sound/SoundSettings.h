#pragma once
#include <cstdint>
#include <vector>

#include "virtual-console/ConsoleDsp.h"

namespace vxt::console {

// One line of the console's mixer as it acts on its signal: each channel's volume,
// 0 where its switch is off.
struct LineLevel {
  float left = 1.0f;
  float right = 1.0f;
};

enum class MicFamily { EchoReverb, MagicVoice };

// What the effect processor's items and the mixer's elements ask of the sound,
// decoded once per block so that the processing never reads the device's encodings.
struct SoundSettings {
  int keySemitones = 0;     // 0: the key change is off
  int attenuation = 0;      // 0..100 of the centre taken away; 0: off
  float leftGainDb = 0.0f;  // the channel gain table's elements 0 and 1
  float rightGainDb = 0.0f;
  bool micEffect = false;
  MicFamily micFamily = MicFamily::EchoReverb;
  int echoReverb = 0;      // -12..-1 echo, 1..12 reverb
  uint32_t voiceCode = 0;  // device code of the magic voice, 0: none
  LineLevel master, wave, mic;
};

// The items of the effect processor and the mixer's element values (in the order of
// consoleAudioElements(); empty: every line at full level, as with no mixer).
SoundSettings soundSettingsOf(const ConsoleDsp::Snapshot& dsp, const std::vector<std::vector<long>>& mixer);

// A volume's value as an amplitude: the card's 0..65535 taken linearly, as the
// mixer page's slider shows it.
float volumeGain(long value);

}  // namespace vxt::console
