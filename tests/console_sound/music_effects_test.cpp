// The music's effects measured on tones: what each item value does to the sound.
#include <gtest/gtest.h>

#include <cmath>

#include "console_sound/support/Signals.h"
#include "virtual-console/sound/MusicEffects.h"
#include "virtual-console/sound/SoundChain.h"

namespace vxt::console {
namespace {

using test::amplitudeAt;
using test::db;
using test::kRate;

struct Stereo {
  std::vector<float> left, right;
};

// The music through the effects, the chain's latency run out and cut, as render does.
Stereo throughMusic(const SoundSettings& s, Stereo in) {
  MusicEffects fx(kRate);
  size_t lead = fx.latency(s), length = in.left.size();
  in.left.resize(length + lead);
  in.right.resize(length + lead);
  for (size_t at = 0; at < in.left.size(); at += 1000) {
    size_t n = std::min<size_t>(1000, in.left.size() - at);
    fx.process(s, in.left.data() + at, in.right.data() + at, n);
  }
  EXPECT_EQ(fx.underruns(), 0u);
  in.left.erase(in.left.begin(), in.left.begin() + static_cast<long>(lead));
  in.right.erase(in.right.begin(), in.right.begin() + static_cast<long>(lead));
  return in;
}

std::vector<float> sum(std::vector<float> a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}

TEST(MusicEffects, AllOffGivesTheInputBack) {
  Stereo in{test::noise(48000, 0.5, 1), test::noise(48000, 0.5, 2)};
  SoundSettings off;
  off.attenuation = 0;
  Stereo out = throughMusic(off, in);
  double worst = 0;
  for (size_t i = 0; i < in.left.size(); ++i)
    worst = std::max({worst, std::abs(double(out.left[i]) - in.left[i]), std::abs(double(out.right[i]) - in.right[i])});
  EXPECT_LT(db(worst / 0.5), -90.0);
}

// Key change: the pitch moves by the semitones, the tone keeps its length.
TEST(MusicEffects, KeyChangeMovesThePitchAndKeepsTheLength) {
  for (int semitones : {2, -4, 4}) {
    SCOPED_TRACE(semitones);
    std::vector<float> t = test::tone(440, 2.0, 0.5);
    t.resize(static_cast<size_t>(3 * kRate), 0.0f);  // a second of silence after the tone
    SoundSettings s;
    s.keySemitones = semitones;
    Stereo out = throughMusic(s, {t, t});
    double expected = 440 * std::pow(2.0, semitones / 12.0);
    double measured = test::meanFrequency(out.left, expected * 0.9, expected * 1.1, 24000, 48000);
    EXPECT_NEAR(measured, expected, expected * 0.005);
    size_t last = 0;
    for (size_t i = 0; i < out.left.size(); ++i)
      if (std::abs(out.left[i]) > 0.05) last = i;
    EXPECT_NEAR(double(last) / kRate, 2.0, 0.02) << "the tone's length";
  }
}

// Attenuation: a centred 1 kHz tone falls by the amount, a hard-left 600 Hz tone
// stays, and a centred bass tone stays.
TEST(MusicEffects, AttenuationTakesTheCentreAwayAndLeavesTheSidesAndBass) {
  std::vector<float> centre = test::tone(1000, 2.0, 0.3), side = test::tone(600, 2.0, 0.3),
                     bass = test::tone(60, 2.0, 0.3);
  Stereo in{sum(sum(centre, side), bass), sum(centre, bass)};
  struct Case {
    int amount;
    double centreDb;  // expected change of the centre, and its tolerance
    double tolerance;
  };
  for (Case c : {Case{100, -30.0, 0.0}, Case{50, 20 * std::log10(0.5), 0.5}}) {
    SCOPED_TRACE(c.amount);
    SoundSettings s;
    s.attenuation = c.amount;
    Stereo out = throughMusic(s, in);
    double centreChange = db(amplitudeAt(out.right, 1000, 24000, 48000) / 0.3);
    if (c.tolerance == 0.0)
      EXPECT_LE(centreChange, c.centreDb);
    else
      EXPECT_NEAR(centreChange, c.centreDb, c.tolerance);
    EXPECT_NEAR(db(amplitudeAt(out.left, 600, 24000, 48000) / 0.3), 0.0, 1.0) << "the hard-left tone";
    EXPECT_NEAR(db(amplitudeAt(out.right, 60, 24000, 48000) / 0.3), 0.0, 1.0) << "the bass";
  }
}

TEST(MusicEffects, TheLeftVoiceMaskTakesTheLeftChannelDown40Db) {
  std::vector<float> t = test::tone(1000, 1.0, 0.5);
  SoundSettings s;
  s.leftGainDb = -40.0f;
  Stereo out = throughMusic(s, {t, t});
  EXPECT_NEAR(db(amplitudeAt(out.left, 1000, 12000, 24000) / 0.5), -40.0, 0.5);
  EXPECT_NEAR(db(amplitudeAt(out.right, 1000, 12000, 24000) / 0.5), 0.0, 0.1);
}

// The mixer: a line's switch silences it alone; a line's two volumes set its image,
// as the mixer page's balance moves them.
TEST(MixerLines, AMuteSilencesItsLineAndTheVolumesSetTheBalance) {
  std::vector<float> music = test::tone(500, 0.5, 0.5), mic = test::tone(800, 0.5, 0.5);
  struct Case {
    const char* name;
    LineLevel wave, micLine, master;
    double musicL, musicR, micL, micR;  // expected gains
  };
  const Case cases[] = {
      {"wave muted", {0, 0}, {1, 1}, {1, 1}, 0, 0, 1, 1},
      {"mic muted", {1, 1}, {0, 0}, {1, 1}, 1, 1, 0, 0},
      {"master muted", {1, 1}, {1, 1}, {0, 0}, 0, 0, 0, 0},
      {"wave to the left", {1, 0.5}, {1, 1}, {1, 1}, 1, 0.5, 1, 1},
      {"master to the right", {1, 1}, {1, 1}, {0.25, 1}, 0.25, 1, 0.25, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundSettings s;
    s.wave = c.wave;
    s.mic = c.micLine;
    s.master = c.master;
    std::vector<float> l = music, r = music;
    mixLines(s, l.data(), r.data(), mic.data(), l.size());
    EXPECT_NEAR(amplitudeAt(l, 500, 0, 24000) / 0.5, c.musicL, 1e-3);
    EXPECT_NEAR(amplitudeAt(r, 500, 0, 24000) / 0.5, c.musicR, 1e-3);
    EXPECT_NEAR(amplitudeAt(l, 800, 0, 24000) / 0.5, c.micL, 1e-3);
    EXPECT_NEAR(amplitudeAt(r, 800, 0, 24000) / 0.5, c.micR, 1e-3);
  }
}

}  // namespace
}  // namespace vxt::console
