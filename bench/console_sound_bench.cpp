// The virtual console's sound chain on one core at 48 kHz stereo, in the live path's
// blocks of 256 frames: how many times faster than real time it runs with each
// heavy part on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "virtual-console/sound/SoundChain.h"

namespace {

using vxt::console::MicFamily;
using vxt::console::SoundChain;
using vxt::console::SoundSettings;

constexpr double kRate = 48000;
constexpr size_t kBlock = 256;

// 0: everything off; the music's three effects on with 1: a magic voice, 2: echo, 3: reverb.
SoundSettings settingsFor(int variant) {
  SoundSettings s;
  if (variant == 0) return s;
  s.keySemitones = 2;
  s.attenuation = 80;
  s.leftGainDb = -40;
  s.micEffect = true;
  s.micFamily = variant == 1 ? MicFamily::MagicVoice : MicFamily::EchoReverb;
  s.voiceCode = 2;                         // the child's voice: a second pitch shifter
  s.echoReverb = variant == 2 ? -12 : 12;  // the longest echo, or the largest reverb
  return s;
}

void BM_Chain(benchmark::State& state, int variant) {
  const SoundSettings s = settingsFor(variant);
  SoundChain chain(kRate);
  std::vector<float> left(kBlock), right(kBlock), mic(kBlock);
  size_t t = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < kBlock; ++i, ++t) {
      left[i] =
          static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * t / kRate) + 0.2 * std::sin(2 * M_PI * 1000 * t / kRate));
      right[i] =
          static_cast<float>(0.3 * std::sin(2 * M_PI * 550 * t / kRate) + 0.2 * std::sin(2 * M_PI * 1000 * t / kRate));
      mic[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t / kRate));
    }
    chain.process(s, left.data(), right.data(), mic.data(), kBlock);
    benchmark::DoNotOptimize(left.data());
  }
  // Seconds of sound per second of the thread's own time.
  state.counters["x_real_time"] =
      benchmark::Counter(double(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Chain, all_off, 0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_Chain, music_effects_and_magic_voice, 1)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_Chain, music_effects_and_echo, 2)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_Chain, music_effects_and_reverb, 3)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
