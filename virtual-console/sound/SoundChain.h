#pragma once
#include <cstddef>

#include "virtual-console/sound/MicEffects.h"
#include "virtual-console/sound/MusicEffects.h"
#include "virtual-console/sound/SoundSettings.h"

namespace vxt::console {

// The console's whole sound: the music through its effects and the wave line, the
// microphone through its effects and the microphone line, their sum through the
// master. The same chain plays live and renders files.
class SoundChain {
 public:
  explicit SoundChain(double rate) : music_(rate), mic_(rate) {}
  // left/right carry the music in and the sum out; mic may be null (no microphone).
  void process(const SoundSettings& s, float* left, float* right, float* mic, size_t frames);
  // Frames by which the music comes out late with these settings.
  size_t latency(const SoundSettings& s) const { return music_.latency(s); }
  uint64_t underruns() const { return music_.underruns(); }

 private:
  MusicEffects music_;
  MicEffects mic_;
};

// The mixer's part: each line's volume and switch on its signal, the master on the sum.
void mixLines(const SoundSettings& s, float* left, float* right, const float* mic, size_t frames);

}  // namespace vxt::console
