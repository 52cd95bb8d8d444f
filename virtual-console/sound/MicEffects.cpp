/*
 * Shapes the microphone in place by the settings given with each call. process() chooses between a
 * magic voice and a sox effect by the effect family, and applyVoice() or applySox() does the work.
 * The shifter, the ring phase and the sox effect keep state between calls, so blocks must come in
 * stream order.
 */
#include "virtual-console/sound/MicEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "virtual-console/sound/MusicEffects.h"

namespace vxt::console {

namespace {

// A consumer machine's echo: from a short slap (85 ms, faint repeats) to a long
// hall echo (250 ms, each repeat two thirds of the one before).
constexpr double kEchoDelayBaseMs = 70.0, kEchoDelayPerStepMs = 15.0;
// Step 12 gives 0.30 + 12 * 0.03 = 0.66; staying below 1 makes the repeats die away.
constexpr double kEchoDecayBase = 0.30, kEchoDecayPerStep = 0.03;
// From a small room to a large hall: sox's reverberance sets the tail's length.
constexpr double kReverbBase = 10.0, kReverbPerStep = 6.0;
// Step 12 reaches a reverberance of 82 and a room scale of 98, within sox's limit of 100 percent.
constexpr double kRoomBase = 20.0, kRoomPerStep = 6.5;

// A row uses either semitones or ringHz: with ringHz above zero, applyVoice() never gets to the
// shifter.
constexpr MagicVoice kVoices[] = {
    {1, "robot", 0.0, false, 100.0},
    {2, "child", 7.0, false, 0.0},
    {3, "male", -5.0, false, 0.0},
    {4, "female", 5.0, true, 0.0},
};

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

}  // namespace

EchoStep echoStep(int step) {
  return {kEchoDelayBaseMs + kEchoDelayPerStepMs * step, kEchoDecayBase + kEchoDecayPerStep * step};
}

ReverbStep reverbStep(int step) { return {kReverbBase + kReverbPerStep * step, kRoomBase + kRoomPerStep * step}; }

// An unknown code gives null, which process() treats as no voice.
const MagicVoice* magicVoice(uint32_t code) {
  for (const MagicVoice& v : kVoices)
    if (v.code == code) return &v;
  return nullptr;
}

MicEffects::MicEffects(double rate) : rate_(rate), voiceShifter_(1, rate) {}

void MicEffects::process(const SoundSettings& s, float* mic, size_t frames) {
  const MagicVoice* voice = s.micEffect && s.micFamily == MicFamily::MagicVoice ? magicVoice(s.voiceCode) : nullptr;
  // The shifter keeps hearing the microphone while unused, so a voice starts from
  // the present rather than from what it heard last.
  if (!voice || voice->semitones == 0.0) {
    voiceShifter_.setShift(1.0, false);
    for (size_t at = 0; at < frames; at += PitchShifter::kMaxBlock) {
      size_t n = std::min(PitchShifter::kMaxBlock, frames - at);
      // The shifter works in place, so it gets a copy, in pieces it accepts: 600 frames go as 256,
      // 256 and 88.
      idle_.assign(mic + at, mic + at + n);
      float* block = idle_.data();
      voiceShifter_.process(&block, n);
    }
  }
  if (voice) applyVoice(*voice, mic, frames);
  if (s.micEffect && s.micFamily == MicFamily::EchoReverb && s.echoReverb != 0) applySox(s, mic, frames);
}

void MicEffects::applySox(const SoundSettings& s, float* mic, size_t frames) {
  // Rebuilding discards the effect's tail, so it happens only when the amount changes. Zero never
  // gets here, so the initial soxStep_ of 0 forces the first build. A failed build is remembered
  // too and leaves the microphone dry until the amount changes.
  if (soxStep_ != s.echoReverb) {
    std::vector<std::string> args;
    std::string name;
    if (s.echoReverb < 0) {
      EchoStep e = echoStep(-s.echoReverb);
      name = "echo";
      args = {"1", "1"};
      // Each repeat is a delay and decay pair of its own: step 1 gives 85 ms at 0.33, 170 ms at
      // 0.1089, and so on.
      for (int k = 1; k <= kEchoRepeats; ++k) {
        args.push_back(number(e.delayMs * k));
        args.push_back(number(std::pow(e.decay, k)));
      }
    } else {
      ReverbStep r = reverbStep(s.echoReverb);
      name = "reverb";
      args = {number(r.reverberance), "50", number(r.roomScale), "0", "0", "0"};
    }
    std::string why;
    sox_ = SoxEffect::create(name, args, rate_, rate_, why);
    soxStep_ = s.echoReverb;
  }
  if (!sox_) return;
  out_.clear();
  sox_->flow({mic, frames}, out_);
  std::copy_n(out_.begin(), std::min(frames, out_.size()), mic);
}

void MicEffects::applyVoice(const MagicVoice& v, float* mic, size_t frames) {
  if (v.ringHz > 0.0) {
    const double step = 2 * M_PI * v.ringHz / rate_;
    for (size_t i = 0; i < frames; ++i) {
      mic[i] *= static_cast<float>(std::sin(ringPhase_));
      // The phase carries over between blocks, as a restart would click at each boundary; wrapping
      // it keeps its precision.
      ringPhase_ = std::fmod(ringPhase_ + step, 2 * M_PI);
    }
    return;
  }
  voiceShifter_.setShift(semitoneScale(v.semitones), v.keepFormants);
  for (size_t at = 0; at < frames; at += PitchShifter::kMaxBlock) {
    float* block = mic + at;
    voiceShifter_.process(&block, std::min(PitchShifter::kMaxBlock, frames - at));
  }
}

}  // namespace vxt::console
