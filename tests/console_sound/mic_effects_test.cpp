// The microphone's effects measured: each echo step's delay and decay, the reverb's
// tail growing with its step, each magic voice's shift.
#include <gtest/gtest.h>

#include <cmath>

#include "console_sound/support/Signals.h"
#include "virtual-console/sound/MicEffects.h"
#include "virtual-console/sound/MusicEffects.h"

namespace vxt::console {
namespace {

using test::kRate;

SoundSettings micSettings(MicFamily family, int echoReverb, uint32_t voice) {
  SoundSettings s;
  s.micEffect = true;
  s.micFamily = family;
  s.echoReverb = echoReverb;
  s.voiceCode = voice;
  return s;
}

std::vector<float> throughMic(const SoundSettings& s, std::vector<float> x) {
  MicEffects fx(kRate);
  for (size_t at = 0; at < x.size(); at += 480) fx.process(s, x.data() + at, std::min<size_t>(480, x.size() - at));
  return x;
}

// Autocorrelation at a lag, over the whole signal.
double autocorrelation(const std::vector<float>& x, size_t lag) {
  double sum = 0;
  for (size_t i = lag; i < x.size(); ++i) sum += double(x[i]) * x[i - lag];
  return sum;
}

TEST(MicEffects, EachEchoStepRepeatsAtItsDelayWithItsDecay) {
  for (int step : {1, 6, 12}) {
    SCOPED_TRACE(step);
    EchoStep e = echoStep(step);
    std::vector<float> burst = test::noise(4800, 0.3);
    burst.resize(static_cast<size_t>(1.5 * kRate), 0.0f);
    std::vector<float> out = throughMic(micSettings(MicFamily::EchoReverb, -step, 0), burst);
    // The strongest repeat beyond the burst itself is at the step's delay.
    size_t best = 0;
    double bestValue = 0;
    for (size_t lag = 480; lag < static_cast<size_t>(0.4 * kRate); ++lag) {
      double v = autocorrelation(out, lag);
      if (v > bestValue) bestValue = v, best = lag;
    }
    EXPECT_NEAR(best / kRate * 1000, e.delayMs, 1.0);
    // Repeats of c_k = decay^k: R(d)/R(0) = Σ c_k c_(k+1) / Σ c_k².
    double num = 0, den = 0;
    for (int k = 0; k <= kEchoRepeats; ++k) {
      den += std::pow(e.decay, 2 * k);
      if (k < kEchoRepeats) num += std::pow(e.decay, 2 * k + 1);
    }
    EXPECT_NEAR(bestValue / autocorrelation(out, 0), num / den, 0.03);
  }
}

// The time the impulse response's energy still to come takes to fall by 20 dB.
double decaySeconds(const std::vector<float>& response) {
  std::vector<double> remaining(response.size() + 1, 0.0);
  for (size_t i = response.size(); i-- > 0;) remaining[i] = remaining[i + 1] + double(response[i]) * response[i];
  for (size_t i = 0; i < response.size(); ++i)
    if (remaining[i] < remaining[0] / 100) return i / kRate;
  return response.size() / kRate;
}

TEST(MicEffects, TheReverbsTailGrowsWithItsStep) {
  std::vector<float> impulse(static_cast<size_t>(3 * kRate), 0.0f);
  impulse[0] = 0.5f;
  double previous = 0;
  for (int step : {1, 4, 8, 12}) {
    SCOPED_TRACE(step);
    std::vector<float> out = throughMic(micSettings(MicFamily::EchoReverb, step, 0), impulse);
    out[0] -= 0.5f;  // the dry sound passes; the tail is the reverb
    double t = decaySeconds(out);
    EXPECT_GT(t, previous * 1.1);
    previous = t;
  }
}

TEST(MicEffects, EachMagicVoiceShiftsAsDocumented) {
  std::vector<float> t = test::tone(440, 2.0, 0.5);
  for (uint32_t code : {2u, 3u, 4u}) {
    const MagicVoice* v = magicVoice(code);
    ASSERT_TRUE(v);
    SCOPED_TRACE(v->name);
    std::vector<float> out = throughMic(micSettings(MicFamily::MagicVoice, 0, code), t);
    double expected = 440 * semitoneScale(v->semitones);
    EXPECT_NEAR(test::meanFrequency(out, expected * 0.9, expected * 1.1, 24000, 48000), expected, expected * 0.005);
  }
  const MagicVoice* robot = magicVoice(1);
  ASSERT_TRUE(robot);
  std::vector<float> out = throughMic(micSettings(MicFamily::MagicVoice, 0, 1), t);
  EXPECT_NEAR(test::amplitudeAt(out, 440 - robot->ringHz, 24000, 48000), 0.25, 0.01);
  EXPECT_NEAR(test::amplitudeAt(out, 440 + robot->ringHz, 24000, 48000), 0.25, 0.01);
  EXPECT_LT(test::amplitudeAt(out, 440, 24000, 48000), 0.005);
}

// A voice moves its formants with its pitch, or holds them: a buzz at 200 Hz through
// a resonance at 1 kHz has that resonance moved by the pitch ratio, or by less than
// half of it (the faster engine holds the envelope only in part).
TEST(MicEffects, TheVoicesFormantsStayOrMoveAsDocumented) {
  std::vector<float> buzz(static_cast<size_t>(2 * kRate));
  double y1 = 0, y2 = 0;
  const double r = 0.97, w = 2 * M_PI * 1000 / kRate;
  for (size_t i = 0; i < buzz.size(); ++i) {
    double pulse = i % 240 == 0 ? 1.0 : 0.0;
    double y = pulse + 2 * r * std::cos(w) * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    buzz[i] = static_cast<float>(0.02 * y);
  }
  const double resonance = test::meanFrequency(buzz, 300, 3000, 24000, 48000);
  for (uint32_t code : {2u, 3u, 4u}) {
    const MagicVoice* v = magicVoice(code);
    SCOPED_TRACE(v->name);
    std::vector<float> out = throughMic(micSettings(MicFamily::MagicVoice, 0, code), buzz);
    double moved = std::log2(test::meanFrequency(out, 300, 3000, 24000, 48000) / resonance);
    double pitch = v->semitones / 12.0;
    if (v->keepFormants)
      EXPECT_LT(std::abs(moved), std::abs(pitch) / 2);
    else
      EXPECT_NEAR(moved, pitch, std::abs(pitch) * 0.15);
  }
}

TEST(MicEffects, OffTheMicrophonePassesUnchanged) {
  std::vector<float> x = test::noise(24000, 0.5);
  for (MicFamily family : {MicFamily::EchoReverb, MicFamily::MagicVoice}) {
    SoundSettings s = micSettings(family, -6, 2);
    s.micEffect = false;
    EXPECT_EQ(throughMic(s, x), x);
  }
}

}  // namespace
}  // namespace vxt::console
