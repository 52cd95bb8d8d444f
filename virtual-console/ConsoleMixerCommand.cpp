/*
 * Shows and changes mixer settings from name and value pairs. A fixed table ties each line name to
 * its highest value and to a getter and setter on the mixer, so parsing, range checks and printing
 * need no code of their own per line. A command opens the mixer, applies its pairs from left to
 * right, then reads the whole table back and prints it, so the output shows what the mixer reports
 * after the change.
 */
#include "virtual-console/ConsoleMixerCommand.h"

#include <charconv>
#include <functional>

#include "mixer/ConsoleMixer.h"
#include "mixer/SystemMixerBackend.h"
#include "virtual-console/ConsoleIdentity.h"

namespace vxt::console {

namespace {

// One row of the table. The getter and setter return false when the mixer call fails, and max is
// the inclusive limit checked before the setter runs.
struct MixerLine {
  const char* name;
  uint32_t max;
  std::function<bool(mixer::ConsoleMixer&, uint32_t&)> get;
  std::function<bool(mixer::ConsoleMixer&, uint32_t)> set;
};

// One number stands for both channels: the setter writes it to each, and the getter shows the
// first and discards the second, so unequal channels appear as the first one's value. The lambdas
// capture source by value because they outlive this call.
MixerLine playbackVolume(const char* name, uint32_t source) {
  return {name, 65535,
          [source](mixer::ConsoleMixer& m, uint32_t& v) {
            uint32_t r = 0;
            return m.GetPlaybackVolume(source, v, r);
          },
          [source](mixer::ConsoleMixer& m, uint32_t v) { return m.SetPlaybackVolume(source, v, v); }};
}

MixerLine playbackMute(const char* name, uint32_t source) {
  return {name, 1, [source](mixer::ConsoleMixer& m, uint32_t& v) { return m.GetPlaybackMute(source, v); },
          [source](mixer::ConsoleMixer& m, uint32_t v) { return m.SetPlaybackMute(source, v); }};
}

MixerLine recordingVolume(const char* name, uint32_t source) {
  return {name, 65535,
          [source](mixer::ConsoleMixer& m, uint32_t& v) {
            uint32_t r = 0;
            return m.GetRecordingVolume(source, v, r);
          },
          [source](mixer::ConsoleMixer& m, uint32_t v) { return m.SetRecordingVolume(source, v, v); }};
}

// Built on first use and never changed, so the pointers findLine() returns stay valid. The order
// here is the order of the printed output and of mixerLineNames(); a new row appears in both
// without further changes.
const std::vector<MixerLine>& lines() {
  static const std::vector<MixerLine> all = {
      {"master", 65535,
       [](mixer::ConsoleMixer& m, uint32_t& v) {
         uint32_t c1 = 0, c2 = 0, c3 = 0;
         return m.GetMasterVolume(v, c1, c2, c3);
       },
       [](mixer::ConsoleMixer& m, uint32_t v) { return m.SetMasterVolume(v, v, v, v); }},
      {"master-mute", 1,
       [](mixer::ConsoleMixer& m, uint32_t& v) {
         uint32_t right = 0;
         return m.GetMasterMute(v, right);
       },
       [](mixer::ConsoleMixer& m, uint32_t v) { return m.SetMasterMute(v, v); }},
      playbackVolume("wave", 0),
      playbackMute("wave-mute", 0),
      playbackVolume("microphone", 1),
      playbackMute("microphone-mute", 1),
      playbackVolume("cd", 2),
      playbackMute("cd-mute", 2),
      playbackVolume("line", 3),
      playbackMute("line-mute", 3),
      playbackVolume("midi", 4),
      playbackMute("midi-mute", 4),
      {"record-select", 2, [](mixer::ConsoleMixer& m, uint32_t& v) { return m.GetRecordingSelection(v); },
       [](mixer::ConsoleMixer& m, uint32_t v) { return m.SetRecordingSelection(v); }},
      {"record-switch", 1, [](mixer::ConsoleMixer& m, uint32_t& v) { return m.GetRecordingSwitch(v); },
       [](mixer::ConsoleMixer& m, uint32_t v) { return m.SetRecordingSwitch(v); }},
      recordingVolume("record-line", 0),
      recordingVolume("record-microphone", 1),
      recordingVolume("record-mix", 2),
  };
  return all;
}

const MixerLine* findLine(const std::string& name) {
  for (const MixerLine& l : lines())
    if (name == l.name) return &l;
  return nullptr;
}

std::unique_ptr<mixer::ConsoleMixer> openMixer() {
  auto mixer =
      std::make_unique<mixer::ConsoleMixer>(mixer::makeSystemMixerBackend(), mixer::ConsoleMixer::Client::ControlPanel);
  if (!mixer->Open({}, kProductName, 5, 3)) return nullptr;
  return mixer;
}

std::vector<std::pair<std::string, uint32_t>> readLines(mixer::ConsoleMixer& mixer) {
  std::vector<std::pair<std::string, uint32_t>> values;
  for (const MixerLine& l : lines()) {
    uint32_t value = 0;
    // A line that cannot be read is left out rather than shown as 0.
    if (l.get(mixer, value)) values.emplace_back(l.name, value);
  }
  return values;
}

}  // namespace

// Returns 1 when the mixer cannot be opened or refuses a value, and 2 for wrong arguments. The
// mixer is opened first, so its absence is reported even if the arguments are wrong too.
int runMixerCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
  auto opened = openMixer();
  if (!opened) {
    err = "the console's mixer is not there (is the console plugged in?)";
    return 1;
  }
  mixer::ConsoleMixer& mixer = *opened;
  // An even count also guarantees that args[i + 1] exists in the loop. No arguments at all pass as
  // well: the loop is skipped and the values are just printed.
  if (args.size() % 2 != 0) {
    err = "mixer takes LINE VALUE pairs";
    return 2;
  }
  // Each pair is set before the next is parsed: with "master 30000 wave 70000", master is changed,
  // then wave is rejected with status 2.
  for (size_t i = 0; i < args.size(); i += 2) {
    const MixerLine* line = findLine(args[i]);
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(args[i + 1].data(), args[i + 1].data() + args[i + 1].size(), value);
    // Must come before the range check, which reads line->max.
    if (!line) {
      err = "unknown mixer line: " + args[i];
      return 2;
    }
    // The end test rejects trailing text: "12x" parses as 12 but stops at the x. A minus sign
    // fails to parse for an unsigned value, and 70000 parses but exceeds a max of 65535.
    if (ec != std::errc() || end != args[i + 1].data() + args[i + 1].size() || value > line->max) {
      err = std::string(line->name) + " takes 0 to " + std::to_string(line->max);
      return 2;
    }
    if (!line->set(mixer, value)) {
      err = std::string("cannot set ") + line->name;
      return 1;
    }
  }
  for (const auto& [name, value] : readLines(mixer)) out += name + "=" + std::to_string(value) + "\n";
  return 0;
}

std::vector<std::string> mixerLineNames() {
  std::vector<std::string> names;
  for (const MixerLine& l : lines()) names.emplace_back(l.name);
  return names;
}

}  // namespace vxt::console
