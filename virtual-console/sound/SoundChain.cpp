#include "virtual-console/sound/SoundChain.h"

namespace vxt::console {

void SoundChain::process(const SoundSettings& s, float* left, float* right, float* mic, size_t frames) {
  music_.process(s, left, right, frames);
  if (mic) mic_.process(s, mic, frames);
  mixLines(s, left, right, mic, frames);
}

void mixLines(const SoundSettings& s, float* left, float* right, const float* mic, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    float l = left[i] * s.wave.left, r = right[i] * s.wave.right;
    if (mic) {
      l += mic[i] * s.mic.left;
      r += mic[i] * s.mic.right;
    }
    left[i] = l * s.master.left;
    right[i] = r * s.master.right;
  }
}

}  // namespace vxt::console
