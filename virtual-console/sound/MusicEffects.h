#pragma once
#include <cstddef>

#include "virtual-console/sound/PitchShifter.h"
#include "virtual-console/sound/SoundSettings.h"
#include "virtual-console/sound/VoiceAttenuation.h"

namespace vxt::console {

// What the console does to the music: the voice attenuation, the key change (tempo
// kept) and the channel gains (the left-voice mask), in that order, each as the
// settings ask; off, each passes the music unchanged and adds no delay. The music
// comes out delayed by latency(settings) frames.
class MusicEffects {
 public:
  explicit MusicEffects(double rate);
  void process(const SoundSettings& s, float* left, float* right, size_t frames);
  size_t latency(const SoundSettings& s) const;
  uint64_t underruns() const { return keyChange_.underruns(); }

 private:
  VoiceAttenuation attenuation_;
  PitchShifter keyChange_;
  bool attenuating_ = false;
};

// A key change of n semitones as a pitch ratio.
double semitoneScale(double semitones);

}  // namespace vxt::console
