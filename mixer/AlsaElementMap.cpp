#include "mixer/AlsaElementMap.h"

#include "mixer/MixerBackend.h"

#include <algorithm>
#include <optional>
#include <set>
#include <strings.h>

namespace vxt {

namespace {

enum class Direction { Playback, Capture };

struct LineRule {
  const char* name;
  uint32_t component;
  std::vector<const char*> elements;  // candidates, first present wins
  std::vector<uint32_t> controls;     // control types, in the line's order
};

struct DestinationRule {
  Direction direction;
  LineRule line;
  std::vector<const char*> muxElements;  // enumerated elements that select the source
  std::vector<LineRule> sources;
};

struct CardTable {
  std::vector<DestinationRule> destinations;
  bool complete;  // every line and control must be found, else the table does not apply
};

const std::vector<uint32_t> kVolumeMute{kMixerControlVolume, kMixerControlMute};
const std::vector<uint32_t> kVolume{kMixerControlVolume};
const std::vector<uint32_t> kVolumeSwitch{kMixerControlVolume, kMixerControlOnOff};

// The console's USB audio function as the kernel's USB audio driver names it.
const CardTable kConsoleTable{
    {{Direction::Playback,
      {"Speakers", kComponentDstSpeakers, {"Speaker"}, kVolumeMute},
      {},
      {{"Wave", kComponentSrcWaveOut, {"PCM"}, kVolumeMute},
       {"Microphone", kComponentSrcMicrophone, {"Mic"}, kVolumeMute},
       {"CD Player", kComponentSrcCompactDisc, {"CD"}, kVolumeMute},
       {"Line In", kComponentSrcLine, {"Line"}, kVolumeMute},
       {"MIDI", kComponentSrcSynthesizer, {"Synth"}, kVolumeMute}}},
     {Direction::Capture,
      {"Recording", kComponentDstWaveIn, {}, {}},
      {"Capture Source"},
      {{"Line In", kComponentSrcLine, {"Line"}, kVolume},
       {"Microphone", kComponentSrcMicrophone, {"Mic"}, kVolumeSwitch},
       {"Stereo Mix", kComponentSrcAnalog, {"Mix"}, kVolume}}}},
    true};

// Any other card: USB audio devices, and the usual names of onboard codecs.
const CardTable kGenericTable{
    {{Direction::Playback,
      {"Speakers", kComponentDstSpeakers, {"Master", "Speaker", "Headphone", "PCM"}, kVolumeMute},
      {},
      {{"Wave", kComponentSrcWaveOut, {"PCM", "Wave"}, kVolumeMute},
       {"Microphone", kComponentSrcMicrophone, {"Mic", "Front Mic", "Rear Mic", "Headset Mic"}, kVolumeMute},
       {"CD Player", kComponentSrcCompactDisc, {"CD"}, kVolumeMute},
       {"Line In", kComponentSrcLine, {"Line"}, kVolumeMute},
       {"MIDI", kComponentSrcSynthesizer, {"Synth", "MIDI"}, kVolumeMute}}},
     {Direction::Capture,
      {"Recording", kComponentDstWaveIn, {"Capture"}, kVolumeMute},
      {"Capture Source", "Input Source", "PCM Capture Source"},
      {{"Line In", kComponentSrcLine, {"Line"}, kVolume},
       {"Microphone", kComponentSrcMicrophone,
        {"Mic", "Front Mic", "Rear Mic", "Headset Mic", "Internal Mic"}, kVolumeSwitch},
       {"Stereo Mix", kComponentSrcAnalog, {"Mix", "Stereo Mix", "Loopback"}, kVolume}}}},
    false};

bool sameName(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

std::optional<AlsaRole> roleFor(uint32_t type, Direction direction, const AlsaElement& e) {
  bool playback = direction == Direction::Playback;
  switch (type) {
    case kMixerControlVolume:
      if (playback ? e.playbackVolume : e.captureVolume)
        return playback ? AlsaRole::PlaybackVolume : AlsaRole::CaptureVolume;
      break;
    case kMixerControlMute:
      if (playback ? e.playbackSwitch : e.captureSwitch)
        return playback ? AlsaRole::PlaybackMute : AlsaRole::CaptureMute;
      break;
    case kMixerControlOnOff:
      if (!playback && e.captureSwitch) return AlsaRole::CaptureSwitch;
      break;
  }
  return std::nullopt;
}

uint32_t lineChannels(const AlsaElement& e, Direction direction) {
  uint32_t n = direction == Direction::Playback ? e.playbackChannels : e.captureChannels;
  if (n == 1) return 1;
  return n >= 4 ? 4 : 2;
}

bool hasDirection(const AlsaElement& e, Direction direction) {
  return direction == Direction::Playback ? (e.playbackVolume || e.playbackSwitch)
                                          : (e.captureVolume || e.captureSwitch);
}

class Mapper {
 public:
  Mapper(const std::vector<AlsaElement>& elements, AlsaCardMap& map) : elements_(elements), map_(map) {}

  // False when a complete table misses something.
  bool mapDestination(const DestinationRule& rule, bool complete) {
    used_.clear();
    LayoutDestination dest;
    dest.line = {rule.line.name, rule.line.component, 2, {}};
    std::optional<size_t> lineElement = find(rule.line.elements, rule.direction, {});
    if (lineElement) {
      if (!addControls(dest.line, rule.line.controls, rule.direction, *lineElement, complete)) return false;
    } else if (complete && !rule.line.elements.empty()) {
      return false;
    }
    std::optional<size_t> mux = findEnum(rule.muxElements);
    std::vector<size_t> sourceElements;
    for (const LineRule& s : rule.sources) {
      std::optional<size_t> e = find(s.elements, rule.direction, mux ? &elements_[*mux] : nullptr);
      if (!e) {
        if (complete) return false;
        continue;
      }
      LayoutLine line{s.name, s.component, lineChannels(elements_[*e], rule.direction), {}};
      if (!addControls(line, s.controls, rule.direction, *e, complete)) return false;
      dest.sources.push_back(std::move(line));
      sourceElements.push_back(*e);
    }
    if (mux) {
      if (!addMux(dest, *mux, sourceElements) && complete) return false;
    } else if (complete && !rule.muxElements.empty()) {
      return false;
    }
    map_.layout.destinations.push_back(std::move(dest));
    return true;
  }

 private:
  // An unused element of a candidate name that serves the direction, or that
  // the multiplexer can select.
  std::optional<size_t> find(const std::vector<const char*>& names, Direction direction,
                             const AlsaElement* mux) {
    for (const char* name : names) {
      for (size_t i = 0; i < elements_.size(); ++i) {
        const AlsaElement& e = elements_[i];
        if (used_.count(i) || !sameName(e.name, name)) continue;
        if (!hasDirection(e, direction) && !(mux && enumItem(*mux, e.name))) continue;
        used_.insert(i);
        return i;
      }
    }
    return std::nullopt;
  }

  std::optional<size_t> findEnum(const std::vector<const char*>& names) {
    for (const char* name : names)
      for (size_t i = 0; i < elements_.size(); ++i)
        if (!elements_[i].items.empty() && sameName(elements_[i].name, name)) return i;
    return std::nullopt;
  }

  static std::optional<uint32_t> enumItem(const AlsaElement& mux, const std::string& name) {
    for (uint32_t i = 0; i < mux.items.size(); ++i)
      if (sameName(mux.items[i], name.c_str())) return i;
    return std::nullopt;
  }

  bool addControls(LayoutLine& line, const std::vector<uint32_t>& types, Direction direction,
                   size_t element, bool complete) {
    if (line.controls.empty()) line.channels = lineChannels(elements_[element], direction);
    for (uint32_t type : types) {
      std::optional<AlsaRole> role = roleFor(type, direction, elements_[element]);
      if (!role) {
        if (complete) return false;
        continue;
      }
      line.controls.push_back({type, line.name + (type == kMixerControlVolume ? " Volume"
                                                  : type == kMixerControlMute ? " Mute"
                                                                              : " Switch"),
                               bind({*role, element, {}}), {}});
    }
    return true;
  }

  // Items in reverse source order; sources the element cannot select are left out.
  bool addMux(LayoutDestination& dest, size_t mux, const std::vector<size_t>& sourceElements) {
    LayoutControl control{kMixerControlMux, "Recording Source", 0, {}};
    AlsaBinding binding{AlsaRole::SourceEnum, mux, {}};
    for (size_t s = sourceElements.size(); s-- > 0;) {
      std::optional<uint32_t> item = enumItem(elements_[mux], elements_[sourceElements[s]].name);
      if (!item) continue;
      control.sources.push_back(static_cast<uint32_t>(s));
      binding.enumItems.push_back(*item);
    }
    if (control.sources.empty() || control.sources.size() > kMaxControlValues) return false;
    control.slot = bind(std::move(binding));
    dest.line.controls.insert(dest.line.controls.begin(), std::move(control));
    return true;
  }

  uint32_t bind(AlsaBinding binding) {
    map_.bindings.push_back(std::move(binding));
    return static_cast<uint32_t>(map_.bindings.size() - 1);
  }

  const std::vector<AlsaElement>& elements_;
  AlsaCardMap& map_;
  std::set<size_t> used_;
};

std::optional<AlsaCardMap> mapWith(const CardTable& table, const std::string& cardName,
                                   const std::vector<AlsaElement>& elements) {
  AlsaCardMap map;
  map.layout.productName = cardName;
  map.consoleTable = table.complete;
  Mapper mapper(elements, map);
  for (const DestinationRule& rule : table.destinations)
    if (!mapper.mapDestination(rule, table.complete)) return std::nullopt;
  // A card that cannot record has no recording destination; one that cannot
  // play keeps an empty playback destination, so recording stays destination 1.
  auto& dests = map.layout.destinations;
  while (!dests.empty() && dests.back().sources.empty() && dests.back().line.controls.empty())
    dests.pop_back();
  return map;
}

}  // namespace

AlsaCardMap mapAlsaCard(const std::string& cardName, const std::vector<AlsaElement>& elements) {
  if (auto console = mapWith(kConsoleTable, cardName, elements)) return *console;
  return *mapWith(kGenericTable, cardName, elements);
}

}  // namespace vxt
