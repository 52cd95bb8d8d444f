/*
 * Applies the settings to the music in place, stage by stage. process() and latency() judge the
 * stages by the same settings, so the reported delay fits what runs.
 */
#include "virtual-console/sound/MusicEffects.h"

#include <algorithm>
#include <cmath>

namespace vxt::console {

double semitoneScale(double semitones) { return std::pow(2.0, semitones / 12.0); }

MusicEffects::MusicEffects(double rate) : attenuation_(rate), keyChange_(2, rate) {}

size_t MusicEffects::latency(const SoundSettings& s) const {
  return (s.attenuation > 0 ? attenuation_.latency() : 0) + (s.keySemitones != 0 ? keyChange_.latency() : 0);
}

void MusicEffects::process(const SoundSettings& s, float* left, float* right, size_t frames) {
  attenuation_.setAmount(s.attenuation);
  // Clears what the attenuation kept from its last use, so that old sound is not heard on
  // switching on.
  if (s.attenuation > 0 && !attenuating_) attenuation_.reset();
  attenuating_ = s.attenuation > 0;
  keyChange_.setShift(semitoneScale(s.keySemitones), false);
  // Decibels to amplitude: 0 dB gives 1, -20 dB gives 0.1.
  const float gainL = std::pow(10.0f, s.leftGainDb / 20.0f), gainR = std::pow(10.0f, s.rightGainDb / 20.0f);
  for (size_t at = 0; at < frames; at += PitchShifter::kMaxBlock) {
    size_t n = std::min(PitchShifter::kMaxBlock, frames - at);
    float* block[2] = {left + at, right + at};
    if (attenuating_) attenuation_.process(block[0], block[1], n);
    // Called even without a key change, to keep the shifter's history current.
    keyChange_.process(block, n);
    for (size_t i = 0; i < n; ++i) {
      block[0][i] *= gainL;
      block[1][i] *= gainR;
    }
  }
}

}  // namespace vxt::console
