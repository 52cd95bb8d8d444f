/*
 * Maps the mixer elements an ALSA card reports onto a fixed layout of a playback and a recording
 * destination with their source lines. mapAlsaCard runs a Mapper over the rules in kConsole; for
 * each line it looks for an element by name and direction, and turns what that element offers into
 * controls. A control carries a slot, the index of its binding in the map, and the binding names
 * the element and the role it plays. What the card lacks is listed in missing and does not stop
 * the mapping.
 */
#include "mixer/AlsaElementMap.h"

#include "mixer/MixerBackend.h"

#include <strings.h>
#include <optional>
#include <set>

namespace vxt::mixer {

namespace {

enum class Direction { Playback, Capture };

// The wanted shape of one line. Empty controls mean that no element is looked up for it, as for
// "Recording".
struct LineRule {
  const char* name;
  uint32_t component;
  std::vector<const char*> elements;  // candidates, first present wins
  std::vector<uint32_t> controls;     // control types, in the line's order
  std::vector<const char*> items;     // the multiplexer's item for this source, candidates
};

// The order of sources matters: a source's position here is the number by which the multiplexer
// refers to it.
struct DestinationRule {
  Direction direction;
  LineRule line;
  std::vector<const char*> muxElements;  // enumerated elements that select the source
  std::vector<LineRule> sources;
};

const std::vector<uint32_t> kVolumeMute{kMixerControlVolume, kMixerControlMute};
const std::vector<uint32_t> kVolume{kMixerControlVolume};
const std::vector<uint32_t> kVolumeSwitch{kMixerControlVolume, kMixerControlOnOff};

// The kernel names a feature unit's controls after its input terminal ("PCM" for
// the USB stream, "Mic", "CD", "Line", "Synthesizer"), else after its output
// terminal ("Speaker"; "PCM" for the stream of the recording side), and the
// selector before the recording stream "PCM Capture Source", whose items name its
// inputs ("Mixer" for the mixer unit). A terminal's own name string, where the
// firmware has one, replaces these; the usual ones are listed after them.
const std::vector<DestinationRule> kConsole{
    {Direction::Playback,
     {"Speakers", kComponentDstSpeakers, {"Speaker", "Master", "Headphone"}, kVolumeMute, {}},
     {},
     {{"Wave", kComponentSrcWaveOut, {"PCM", "Wave"}, kVolumeMute, {}},
      {"Microphone", kComponentSrcMicrophone, {"Mic", "Microphone"}, kVolumeMute, {}},
      {"CD Player", kComponentSrcCompactDisc, {"CD"}, kVolumeMute, {}},
      {"Line In", kComponentSrcLine, {"Line"}, kVolumeMute, {}},
      {"MIDI", kComponentSrcSynthesizer, {"Synthesizer", "Synth", "MIDI"}, kVolumeMute, {}}}},
    {Direction::Capture,
     {"Recording", kComponentDstWaveIn, {}, {}, {}},
     {"PCM Capture Source", "Capture Source", "Input Source"},
     {{"Line In", kComponentSrcLine, {"Line"}, kVolume, {"Line"}},
      {"Microphone", kComponentSrcMicrophone, {"Mic", "Microphone"}, kVolumeSwitch, {"Mic", "Microphone"}},
      {"Stereo Mix",
       kComponentSrcAnalog,
       {"Mixer", "Stereo Mix", "Mix", "PCM"},
       kVolume,
       {"Mixer", "Stereo Mix", "Mix"}}}}};

// Compares whole names without regard to case: "mic" matches "Mic", but "Mic Boost" does not.
bool sameName(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// Mute exists for playback and OnOff for capture; a type asked for in the other direction, or one
// the element does not offer, gives nullopt, which line() records as missing.
std::optional<AlsaRole> roleFor(uint32_t type, Direction direction, const AlsaElement& e) {
  bool playback = direction == Direction::Playback;
  switch (type) {
    case kMixerControlVolume:
      if (playback ? e.playbackVolume : e.captureVolume)
        return playback ? AlsaRole::PlaybackVolume : AlsaRole::CaptureVolume;
      break;
    case kMixerControlMute:
      if (playback && e.playbackSwitch) return AlsaRole::PlaybackMute;
      break;
    case kMixerControlOnOff:
      if (!playback && e.captureSwitch) return AlsaRole::CaptureSwitch;
      break;
  }
  return std::nullopt;
}

const char* controlSuffix(uint32_t type) {
  return type == kMixerControlVolume ? " Volume" : type == kMixerControlMute ? " Mute" : " Switch";
}

// Reduces the channel count to 1, 2 or 4: 3 channels give 2, 6 give 4, and a count of 0 also gives
// 2.
uint32_t lineChannels(const AlsaElement& e, Direction direction) {
  uint32_t n = direction == Direction::Playback ? e.playbackChannels : e.captureChannels;
  if (n == 1) return 1;
  return n >= 4 ? 4 : 2;
}

// A volume or a switch is enough, so an element found this way may still lack one of the controls
// the rule wants.
bool hasDirection(const AlsaElement& e, Direction direction) {
  return direction == Direction::Playback ? (e.playbackVolume || e.playbackSwitch)
                                          : (e.captureVolume || e.captureSwitch);
}

// Holds references to the element list and the map, so both must outlive it. Bindings refer to
// elements by their index in that list.
class Mapper {
 public:
  Mapper(const std::vector<AlsaElement>& elements, AlsaCardMap& map) : elements_(elements), map_(map) {}

  void mapDestination(const DestinationRule& rule) {
    // Elements are reserved per destination, so a "Mic" element with both directions can serve the
    // playback line and the recording line.
    used_.clear();
    LayoutDestination dest;
    dest.line = line(rule.line, rule.direction);
    std::vector<const LineRule*> sources;
    for (const LineRule& s : rule.sources) {
      // A source is added even when the card has no element for it. This keeps positions in
      // dest.sources equal to those in the rule, which addMux relies on.
      dest.sources.push_back(line(s, rule.direction));
      sources.push_back(&s);
    }
    if (!rule.muxElements.empty()) addMux(dest, rule.muxElements, sources);
    map_.layout.destinations.push_back(std::move(dest));
  }

 private:
  LayoutLine line(const LineRule& rule, Direction direction) {
    LayoutLine l{rule.name, rule.component, 2, {}};
    // A line without controls keeps the default of 2 channels and is not reported as missing.
    if (rule.controls.empty()) return l;
    std::optional<size_t> element = find(rule.elements, direction);
    if (!element) {
      map_.missing.emplace_back(rule.name);
      return l;
    }
    l.channels = lineChannels(elements_[*element], direction);
    for (uint32_t type : rule.controls) {
      std::string name = rule.name + std::string(controlSuffix(type));
      // A capture "Mic" with a volume but no switch gets "Microphone Volume" here, and "Microphone
      // Switch" goes to missing.
      std::optional<AlsaRole> role = roleFor(type, direction, elements_[*element]);
      if (!role) {
        map_.missing.push_back(name);
        continue;
      }
      l.controls.push_back({type, name, bind({*role, *element, {}}), {}});
    }
    return l;
  }

  // An unused element of a candidate name that serves the direction.
  std::optional<size_t> find(const std::vector<const char*>& names, Direction direction) {
    // Names are the outer loop, so the rule's order beats the card's: with "Headphone" listed
    // before "Speaker", the Speakers line still takes "Speaker".
    for (const char* name : names) {
      for (size_t i = 0; i < elements_.size(); ++i) {
        if (used_.count(i) || !sameName(elements_[i].name, name) || !hasDirection(elements_[i], direction)) continue;
        used_.insert(i);
        return i;
      }
    }
    return std::nullopt;
  }

  // Elements without items are passed over even if the name fits. Neither the direction nor used_
  // plays a part here.
  std::optional<size_t> findEnum(const std::vector<const char*>& names) const {
    for (const char* name : names)
      for (size_t i = 0; i < elements_.size(); ++i)
        if (!elements_[i].items.empty() && sameName(elements_[i].name, name)) return i;
    return std::nullopt;
  }

  // The result is the item's position in the element's list, again with the rule's first matching
  // name preferred.
  static std::optional<uint32_t> enumItem(const AlsaElement& mux, const std::vector<const char*>& names) {
    for (const char* name : names)
      for (uint32_t i = 0; i < mux.items.size(); ++i)
        if (sameName(mux.items[i], name)) return i;
    return std::nullopt;
  }

  void addMux(LayoutDestination& dest, const std::vector<const char*>& muxNames,
              const std::vector<const LineRule*>& sources) {
    std::optional<size_t> mux = findEnum(muxNames);
    if (!mux) {
      map_.missing.emplace_back("Recording Source");
      return;
    }
    LayoutControl control{kMixerControlMux, "Recording Source", 0, {}};
    AlsaBinding binding{AlsaRole::SourceEnum, *mux, {}};
    // Runs from the last source to the first and fills control.sources and binding.enumItems in
    // step. With the items Mic, Line, Mixer, the sources 2, 1, 0 get the items 2, 0, 1; without
    // Line, source 0 is left out of both lists.
    for (size_t k = 0; k < sources.size(); ++k) {
      size_t s = sources.size() - 1 - k;
      std::optional<uint32_t> item = enumItem(elements_[*mux], sources[s]->items);
      if (!item) {
        map_.missing.push_back(std::string("Recording Source item ") + sources[s]->name);
        continue;
      }
      control.sources.push_back(static_cast<uint32_t>(s));
      binding.enumItems.push_back(*item);
    }
    // Returning before bind means no binding is left without a control.
    if (control.sources.empty()) return;
    control.slot = bind(std::move(binding));
    // The multiplexer goes to the front of the line's controls although its slot was given out
    // last, so slots do not follow the order of controls.
    dest.line.controls.insert(dest.line.controls.begin(), std::move(control));
  }

  // Bindings are appended and not removed during mapping, so a slot stays valid once it is given
  // out.
  uint32_t bind(AlsaBinding binding) {
    map_.bindings.push_back(std::move(binding));
    return static_cast<uint32_t>(map_.bindings.size() - 1);
  }

  const std::vector<AlsaElement>& elements_;
  AlsaCardMap& map_;
  std::set<size_t> used_;
};

}  // namespace

AlsaCardMap mapAlsaCard(const std::string& cardName, const std::vector<AlsaElement>& elements) {
  AlsaCardMap map;
  map.layout.productName = cardName;
  Mapper mapper(elements, map);
  // The order of kConsole is the order of destinations in the layout: playback is 0, recording is
  // 1.
  for (const DestinationRule& rule : kConsole) mapper.mapDestination(rule);
  return map;
}

}  // namespace vxt::mixer
