// What the items the library writes and the mixer's elements ask of the sound.
#include <gtest/gtest.h>

#include "virtual-console/ConsoleAudioElements.h"
#include "virtual-console/sound/SoundSettings.h"

namespace vxt::console {
namespace {

// One row per element in the table's order, its initial value repeated for each channel, so an
// index from findAudioElement picks the matching row.
std::vector<std::vector<long>> powerUp() {
  std::vector<std::vector<long>> values;
  for (const AudioElement& e : consoleAudioElements()) values.emplace_back(e.channels, e.initial);
  return values;
}

// Every effect is set and only the first item follows the argument, so a difference between the
// two snapshots comes from the karaoke switch alone. Negative numbers are stored as their two's
// complement bits; the echo step and the gain are 16.16 fixed point, -40 * 65536 being -40 dB.
ConsoleDsp::Snapshot everythingOn(bool karaoke) {
  ConsoleDsp::Snapshot d;
  d.group16 = {karaoke ? 1u : 0u, 1, static_cast<uint32_t>(-3), 1, 70};
  d.group24 = {1, 0, 1, static_cast<uint32_t>(-5 * 65536 - 32768), 3, 1};
  d.gains[0] = -40 * 65536;
  return d;
}

TEST(SoundSettings, TheItemsActOnlyUnderTheKaraokeSwitch) {
  SoundSettings on = soundSettingsOf(everythingOn(true), {});
  EXPECT_EQ(on.keySemitones, -3);
  EXPECT_EQ(on.attenuation, 70);
  EXPECT_FLOAT_EQ(on.leftGainDb, -40.0f);
  EXPECT_TRUE(on.micEffect);
  EXPECT_EQ(on.micFamily, MicFamily::EchoReverb);
  // The item holds -360448; dropping the fraction gives -5, where an arithmetic shift by 16 would
  // round down to -6.
  EXPECT_EQ(on.echoReverb, -5) << "-5.5 in 16.16 reads as -5, as the library reads it";
  EXPECT_EQ(on.voiceCode, 3u);

  SoundSettings off = soundSettingsOf(everythingOn(false), {});
  EXPECT_EQ(off.keySemitones, 0);
  EXPECT_EQ(off.attenuation, 0);
  EXPECT_FLOAT_EQ(off.leftGainDb, 0.0f);
  EXPECT_FALSE(off.micEffect);
}

TEST(SoundSettings, ValuesBeyondTheRangesAreHeldToThem) {
  // The karaoke switch has to be on here, or the settings would be neutral instead of held to
  // their limits.
  ConsoleDsp::Snapshot d = everythingOn(true);
  d.group16[2] = 40;
  d.group16[4] = 1000;
  d.group24[3] = static_cast<uint32_t>(-100 * 65536);
  SoundSettings s = soundSettingsOf(d, {});
  EXPECT_EQ(s.keySemitones, 4);
  EXPECT_EQ(s.attenuation, 100);
  EXPECT_EQ(s.echoReverb, -12);
}

// At power-up the music and the master play at the card's start level; the
// microphone is not on the speakers.
TEST(SoundSettings, ThePowerUpValuesKeepTheMicrophoneOffTheSpeakers) {
  SoundSettings s = soundSettingsOf({}, powerUp());
  EXPECT_EQ(s.mic.left, 0.0f);
  EXPECT_EQ(s.mic.right, 0.0f);
  EXPECT_NEAR(s.wave.left, 0.75f, 1e-4);
  EXPECT_NEAR(s.master.right, 0.75f, 1e-4);
}

TEST(SoundSettings, EachChannelsSwitchAndVolumeSetItsGain) {
  auto values = powerUp();
  // The wave is silenced on the right by its volume, the master by its switch while its volume
  // stays at the power-up value, so each control is seen to act alone.
  values[*findAudioElement("PCM Playback Volume")] = {65535, 0};
  values[*findAudioElement("Speaker Playback Switch")] = {1, 0};
  SoundSettings s = soundSettingsOf({}, values);
  EXPECT_EQ(s.wave.left, 1.0f);
  EXPECT_EQ(s.wave.right, 0.0f);
  EXPECT_GT(s.master.left, 0.0f);
  EXPECT_EQ(s.master.right, 0.0f);
}

}  // namespace
}  // namespace vxt::console
