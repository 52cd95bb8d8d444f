#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "virtual-console/sound/PitchShifter.h"
#include "virtual-console/sound/SoundSettings.h"
#include "virtual-console/sound/SoxEffect.h"

namespace vxt::console {

// One step of the echo: repeats every delayMs, each decay times the one before.
struct EchoStep {
  double delayMs;
  double decay;
};
// One step of the reverb, as sox's reverb takes it.
struct ReverbStep {
  double reverberance;  // percent
  double roomScale;     // percent
};
// A magic voice by its device code: a pitch shift with the formants kept or moved
// along, or the robot's ring modulation.
struct MagicVoice {
  uint32_t code;
  const char* name;
  double semitones;
  bool keepFormants;
  double ringHz;  // 0: no ring modulation
};

EchoStep echoStep(int step);      // 1..12
ReverbStep reverbStep(int step);  // 1..12
const MagicVoice* magicVoice(uint32_t code);

inline constexpr int kEchoRepeats = 4;

// What the console does to the microphone (mono, in place): echo (amount -12..-1)
// or reverb (1..12) in the echo/reverb family, a magic voice in the other, all
// under the microphone effect switch. Echo, reverb and the robot add no delay; a
// pitched voice adds its shifter's latency.
class MicEffects {
 public:
  explicit MicEffects(double rate);
  void process(const SoundSettings& s, float* mic, size_t frames);

 private:
  void applySox(const SoundSettings& s, float* mic, size_t frames);
  void applyVoice(const MagicVoice& v, float* mic, size_t frames);

  double rate_;
  int soxStep_ = 0;  // the amount the effect below was made for
  std::unique_ptr<SoxEffect> sox_;
  PitchShifter voiceShifter_;
  double ringPhase_ = 0.0;
  std::vector<float> out_, idle_;
};

}  // namespace vxt::console
