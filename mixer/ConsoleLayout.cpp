/*
 * Describes a fixed console mixer and the values it starts with. consoleMixerLayout gives each
 * control a slot, and consoleMixerDefaults fills a table indexed by the same slots. The two must
 * agree on how many values a slot holds: two for a stereo volume or mute, one for the record
 * switch and one per item for the multiplexer.
 */
#include "mixer/ConsoleLayout.h"

#include "mixer/MixerBackend.h"

namespace vxt {

namespace {

// Slots are the same in both variants, so every process shares one state file.
enum Slot : uint32_t {
  // The position is the slot number: the playback sources take 2 to 11, the multiplexer is 12 and
  // kSlotCount is 17. A new entry in the middle renumbers those after it.
  kMasterVolume,
  kMasterMute,
  kPlaybackFirst,  // volume and mute of each of the five playback sources
  kRecordingMux = kPlaybackFirst + 10,
  kLineInRecVolume,
  kMicRecVolume,
  kMicRecordSwitch,
  kMixRecVolume,
  kSlotCount,
};

// 49152, about three quarters of the full volume range.
constexpr uint32_t kStartVolume = 0xC000;

LayoutControl control(uint32_t type, std::string name, uint32_t slot) {
  return {type, std::move(name), slot, {}};
}

// index picks a pair of slots, volume then mute: Line In with index 3 gets 8 and 9.
LayoutLine playbackSource(const char* name, uint32_t component, uint32_t index) {
  std::string n(name);
  return {n, component, 2,
          {control(kMixerControlVolume, n + " Volume", kPlaybackFirst + 2 * index),
           control(kMixerControlMute, n + " Mute", kPlaybackFirst + 2 * index + 1)}};
}

}  // namespace

MixerLayout consoleMixerLayout(bool windows2000) {
  LayoutDestination playback;
  playback.line = {"Speakers", kComponentDstSpeakers, 2,
                   {control(kMixerControlVolume, "Master Volume", kMasterVolume),
                    control(kMixerControlMute, "Master Mute", kMasterMute)}};
  playback.sources = {playbackSource("Wave", kComponentSrcWaveOut, 0),
                      playbackSource("Microphone", kComponentSrcMicrophone, 1),
                      playbackSource("CD Player", kComponentSrcCompactDisc, 2),
                      playbackSource("Line In", kComponentSrcLine, 3)};
  // Added last, so leaving it out moves no other source; its slots 10 and 11 then stay unused.
  if (!windows2000) playback.sources.push_back(playbackSource("MIDI", kComponentSrcSynthesizer, 4));

  LayoutControl mux = control(kMixerControlMux, "Recording Source", kRecordingMux);
  // These are indexes into recording.sources below, so reordering that list means changing both
  // variants here.
  mux.sources = windows2000 ? std::vector<uint32_t>{0, 1, 2} : std::vector<uint32_t>{2, 1, 0};
  LayoutDestination recording;
  recording.line = {"Recording", kComponentDstWaveIn, 2, {mux}};
  recording.sources = {
      {"Line In", kComponentSrcLine, 2, {control(kMixerControlVolume, "Line In Volume", kLineInRecVolume)}},
      {"Microphone", kComponentSrcMicrophone, 2,
       {control(kMixerControlVolume, "Microphone Volume", kMicRecVolume),
        control(kMixerControlOnOff, "Record Switch", kMicRecordSwitch)}},
      {"Stereo Mix", kComponentSrcAnalog, 2, {control(kMixerControlVolume, "Stereo Mix Volume", kMixRecVolume)}},
  };
  return {kConsoleMixerName, {playback, recording}};
}

MixerStateFile::Defaults consoleMixerDefaults() {
  const std::vector<uint32_t> volume{kStartVolume, kStartVolume};
  const std::vector<uint32_t> unmuted{0, 0};
  MixerStateFile::Defaults d(kSlotCount);
  d[kMasterVolume] = volume;
  d[kMasterMute] = unmuted;
  // Covers all five sources even where the layout has no MIDI line, because the table does not
  // depend on the variant.
  for (uint32_t i = 0; i < 5; ++i) {
    d[kPlaybackFirst + 2 * i] = volume;
    d[kPlaybackFirst + 2 * i + 1] = unmuted;
  }
  d[kRecordingMux] = {0, 1, 0};  // the microphone, item 1 in either item order
  d[kLineInRecVolume] = volume;
  d[kMicRecVolume] = volume;
  d[kMicRecordSwitch] = {1};
  d[kMixRecVolume] = volume;
  return d;
}

}  // namespace vxt
