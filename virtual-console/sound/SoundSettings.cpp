#include "virtual-console/sound/SoundSettings.h"

#include <algorithm>

#include "virtual-console/ConsoleAudioElements.h"

namespace vxt::console {

namespace {

// Group 16: karaoke switch, key change switch and amount, attenuation switch and amount.
constexpr size_t kKaraoke = 0, kKeyOn = 1, kKeyAmount = 2, kAttenuationOn = 3, kAttenuationAmount = 4;
// Group 24: microphone switch, family, echo/reverb amount (16.16), magic voice.
constexpr size_t kMicOn = 0, kMicFamily = 1, kEchoReverb = 3, kVoice = 4;
constexpr int kMaxSemitones = 4;
constexpr int kMaxEchoReverb = 12;

bool on(uint32_t word) { return (word & 0xFF) != 0; }

int clamped(int32_t value, int limit) { return std::clamp<int32_t>(value, -limit, limit); }

// 16.16 to whole units, truncated toward zero as the library reads it.
int fixedToInt(uint32_t word) { return static_cast<int32_t>(word) / 65536; }

float fixedToFloat(int32_t word) { return static_cast<float>(word) / 65536.0f; }

LineLevel lineOf(const std::vector<std::vector<long>>& mixer, const char* volume, const char* playbackSwitch) {
  LineLevel line;
  auto v = findAudioElement(volume), s = findAudioElement(playbackSwitch);
  if (!v || !s || *v >= mixer.size() || *s >= mixer.size() || mixer[*v].size() < 2 || mixer[*s].size() < 2) return line;
  line.left = mixer[*s][0] ? volumeGain(mixer[*v][0]) : 0.0f;
  line.right = mixer[*s][1] ? volumeGain(mixer[*v][1]) : 0.0f;
  return line;
}

}  // namespace

float volumeGain(long value) { return static_cast<float>(std::clamp<long>(value, 0, kVolumeSteps)) / kVolumeSteps; }

SoundSettings soundSettingsOf(const ConsoleDsp::Snapshot& dsp, const std::vector<std::vector<long>>& mixer) {
  SoundSettings s;
  const auto& a = dsp.group16;
  const auto& b = dsp.group24;
  if (on(a[kKaraoke])) {
    if (on(a[kKeyOn])) s.keySemitones = clamped(static_cast<int32_t>(a[kKeyAmount]), kMaxSemitones);
    if (on(a[kAttenuationOn])) s.attenuation = std::clamp<int32_t>(static_cast<int32_t>(a[kAttenuationAmount]), 0, 100);
    s.leftGainDb = fixedToFloat(dsp.gains[0]);
    s.rightGainDb = fixedToFloat(dsp.gains[1]);
    s.micEffect = on(b[kMicOn]);
  }
  s.micFamily = b[kMicFamily] == 1 ? MicFamily::MagicVoice : MicFamily::EchoReverb;
  s.echoReverb = clamped(fixedToInt(b[kEchoReverb]), kMaxEchoReverb);
  s.voiceCode = b[kVoice];
  if (!mixer.empty()) {
    s.master = lineOf(mixer, "Speaker Playback Volume", "Speaker Playback Switch");
    s.wave = lineOf(mixer, "PCM Playback Volume", "PCM Playback Switch");
    s.mic = lineOf(mixer, "Mic Playback Volume", "Mic Playback Switch");
  }
  return s;
}

}  // namespace vxt::console
