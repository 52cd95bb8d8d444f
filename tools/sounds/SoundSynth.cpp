/*
 * Synthesises sound effects from filtered noise, sine tones and sawtooth waves. Each effect
 * function makes its own buffer and a noise source with a fixed seed, mixes its samples in, and
 * scales the finished mix to a chosen peak; toPcm16 then turns the floats into bytes. The random
 * draws form one sequence per effect, so adding or moving a draw alters everything drawn after it.
 */
#include "tools/sounds/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vxt::tools::sounds {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;

// Linear rise multiplied by a linear fall to zero at length. With attack 0.25 and length 2.5, t =
// 0.125 gives 0.5 * 0.95 = 0.475. An attack of 0 starts at full level and avoids the division.
double envelope(double t, double attack, double length) {
  if (t < 0 || t > length) return 0;
  double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  return rise * (1.0 - t / length);
}
}  // namespace

// Frames past the end are dropped, so a caller may let a tail run over. Pan 0 puts half the sample
// in each channel, pan -1 all of it in the left.
void Stereo::add(size_t frame, float sample, float pan) {
  if (frame >= frames()) return;
  left[frame] += sample * (1.0f - pan) * 0.5f;
  right[frame] += sample * (1.0f + pan) * 0.5f;
}

void Stereo::normalise(float peak) {
  // Starting above zero keeps the division below defined for a silent buffer. One gain serves both
  // channels, which preserves the stereo balance.
  float max = 1e-9f;
  for (size_t i = 0; i < frames(); ++i) max = std::max({max, std::fabs(left[i]), std::fabs(right[i])});
  float gain = peak / max;
  for (size_t i = 0; i < frames(); ++i) {
    left[i] *= gain;
    right[i] *= gain;
  }
}

Biquad Biquad::lowPass(double freq, double q) {
  Biquad f;
  // Dividing every coefficient by a0 here spares process() a division per sample. The b terms add
  // up so that a constant input passes with gain 1.
  double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
  f.b0 = (1 - c) / 2 / a0;
  f.b1 = (1 - c) / a0;
  f.b2 = (1 - c) / 2 / a0;
  f.a1 = -2 * c / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::bandPass(double freq, double q) {
  Biquad f;
  double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
  // b0 and b2 cancel each other for a constant input, so any offset is removed, while the gain at
  // freq itself is 1.
  f.b0 = alpha / a0;
  f.b1 = 0;
  f.b2 = -alpha / a0;
  f.a1 = -2 * c / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

float Biquad::process(float x) {
  // The history stays in double and only the result is narrowed, so float rounding is not fed
  // back. Below, the older value must be shifted before the newer one overwrites it.
  double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1;
  x1 = x;
  y2 = y1;
  y1 = y;
  return static_cast<float>(y);
}

// Hundreds of single claps: short band-passed noise bursts spread over the stereo field,
// dense in the middle, thinning out at the end.
Stereo applause() {
  Stereo out(2.6);
  Noise noise(11);
  const int claps = 420;
  for (int i = 0; i < claps; ++i) {
    // The exponent draws claps towards the start: a draw of 0.5 lands at about 0.97 s instead of
    // 1.2 s.
    double t = std::pow(noise.uniform(0, 1), 1.3) * 2.4;
    double crowd = envelope(t, 0.25, 2.5);
    Biquad body = Biquad::bandPass(noise.uniform(900, 2600), noise.uniform(1.2, 2.5));
    float pan = static_cast<float>(noise.uniform(-0.9, 0.9));
    size_t start = size_t(t * kRate);
    double decay = noise.uniform(0.006, 0.014);
    // 2205 frames per clap. Even the slowest decay, 0.014 s, is down to about 3 % by then, so the
    // cut is faint.
    for (size_t k = 0; k < size_t(0.05 * kRate); ++k) {
      double s = double(k) / kRate;
      out.add(start + k, float(body.process(noise.white()) * std::exp(-s / decay) * crowd), pan);
    }
  }
  out.normalise(0.85f);
  return out;
}

// A voice-like scream: a bright tone sweeping up with a fast vibrato, rough with noise.
Stereo shriek() {
  Stereo out(1.3);
  Noise noise(23);
  Biquad air = Biquad::bandPass(3000, 0.8);
  double phase = 0;
  for (size_t i = 0; i < out.frames(); ++i) {
    double t = double(i) / kRate;
    double pitch = 950 + 700 * std::min(1.0, t / 0.5) + 35 * std::sin(kTwoPi * 7.5 * t);
    // The phase is summed step by step because the pitch keeps changing; computing it from t and
    // the current pitch would distort the sweep.
    phase += kTwoPi * pitch / kRate;
    double tone = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
    // Rises within 40 ms, holds until 0.7 s, then decays to about 3 % at the end of the buffer.
    double env = std::min(1.0, t / 0.04) * std::exp(-std::max(0.0, t - 0.7) * 6);
    float s = float((tone * 0.6 + air.process(noise.white()) * 0.5) * env);
    out.add(i, s, 0.0f);
  }
  out.normalise(0.8f);
  return out;
}

namespace {
// One voiced syllable through two vowel formants, pitch falling as in a laugh.
void syllable(Stereo& out, Noise& noise, double start, double length, double pitch, double f1, double f2, float pan,
              double level) {
  // New filters for each syllable start from silence, so nothing rings over from the one before.
  Biquad formant1 = Biquad::bandPass(f1, 6), formant2 = Biquad::bandPass(f2, 8), breath = Biquad::bandPass(f2, 2);
  double phase = 0;
  for (size_t k = 0; k < size_t(length * kRate); ++k) {
    double t = double(k) / kRate;
    double p = pitch * (1.0 - 0.25 * t / length);
    // Counts cycles, not radians: the fractional part, stretched to -1..1, is the sawtooth. The
    // pitch ends a quarter lower, for example 210 Hz falling to 157.5.
    phase += p / kRate;
    double saw = 2 * (phase - std::floor(phase)) - 1;
    double voiced = formant1.process(float(saw)) + 0.6 * formant2.process(float(saw));
    // Half a sine wave, zero at both ends, so syllables start and stop without a click.
    double env = std::sin(std::numbers::pi * std::min(1.0, t / length));
    out.add(size_t(start * kRate) + k, float((voiced * 1.6 + breath.process(noise.white()) * 0.25) * env * level), pan);
  }
}
}  // namespace

// "Ha-ha-ha" from two laughing voices.
Stereo laughter() {
  Stereo out(2.2);
  Noise noise(37);
  for (int voice = 0; voice < 2; ++voice) {
    double base = voice == 0 ? 210 : 320;
    double t = voice == 0 ? 0.02 : 0.13;
    // A syllable starts before 2.0 s and lasts at most 0.16 s, so it fits the 2.2 s buffer. The
    // ninth one has level 0.44.
    for (int n = 0; n < 9 && t < 2.0; ++n) {
      double length = noise.uniform(0.11, 0.16);
      syllable(out, noise, t, length, base * (1.0 - 0.02 * n), 800, 1200, voice == 0 ? -0.35f : 0.35f, 1.0 - 0.07 * n);
      t += length + noise.uniform(0.05, 0.09);
    }
  }
  out.normalise(0.8f);
  return out;
}

// A crowd booing: several low voices on the vowel "oo", swelling and fading.
Stereo boo() {
  Stereo out(2.2);
  Noise noise(41);
  for (int voice = 0; voice < 7; ++voice) {
    double start = noise.uniform(0.0, 0.25);
    double length = noise.uniform(1.5, 1.9);
    syllable(out, noise, start, length, noise.uniform(95, 165), 320, 800, float(noise.uniform(-0.8, 0.8)), 1.0);
  }
  out.normalise(0.8f);
  return out;
}

// A blast: a sharp crack, noise whose brightness falls away, and a long low rumble.
Stereo explosion() {
  Stereo out(2.8);
  Noise noise(53);
  double phase = 0;
  Biquad body = Biquad::lowPass(1800, 0.7), deep = Biquad::lowPass(160, 0.9);
  for (size_t i = 0; i < out.frames(); ++i) {
    double t = double(i) / kRate;
    float n = noise.white();
    double crack = t < 0.03 ? n * (1 - t / 0.03) : 0;
    double blast = body.process(n) * std::exp(-t * 2.8);
    // The tone under the rumble slides from 55 to 40 Hz over two seconds.
    phase += kTwoPi * (55 - 15 * std::min(1.0, t / 2)) / kRate;
    double rumble = (deep.process(n) * 3 + 0.5 * std::sin(phase)) * std::exp(-t * 1.3);
    float s = float(crack * 0.9 + blast * 1.2 + rumble);
    out.left[i] += s;
    out.right[i] += float(s * 0.96 + deep.process(noise.white()) * 0.05);
  }
  out.normalise(0.9f);
  return out;
}

std::vector<uint8_t> toPcm16(const Stereo& sound) {
  std::vector<uint8_t> pcm;
  pcm.reserve(sound.frames() * 4);
  auto put = [&](float v) {
    // Clamping comes first because a value beyond full scale would not fit 16 bits. Scaling by
    // 32767 maps 1.0 to the largest sample and -1.0 to -32767.
    int16_t s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    pcm.push_back(uint8_t(s & 0xFF));
    pcm.push_back(uint8_t((s >> 8) & 0xFF));
  };
  for (size_t i = 0; i < sound.frames(); ++i) {
    put(sound.left[i]);
    put(sound.right[i]);
  }
  return pcm;
}

}  // namespace vxt::tools::sounds
