#include "virtual-console/ConsoleAudioElements.h"

#include <cstring>

namespace vxt::console {

namespace {

// 0xC000 of the mixer's 0..65535, the console's power-up level.
constexpr long kStartVolume = 0xC000;

}  // namespace

const std::vector<AudioElement>& consoleAudioElements() {
  static const std::vector<AudioElement> elements = {
      {"Speaker Playback Volume", ElementKind::Volume, 2, {}, kStartVolume},
      {"Speaker Playback Switch", ElementKind::Switch, 2, {}, 1},
      {"PCM Playback Volume", ElementKind::Volume, 2, {}, kStartVolume},
      {"PCM Playback Switch", ElementKind::Switch, 2, {}, 1},
      {"Mic Playback Volume", ElementKind::Volume, 2, {}, kStartVolume},
      // Muted at power-up: a microphone heard on the speakers at once would howl.
      {"Mic Playback Switch", ElementKind::Switch, 2, {}, 0},
      {"CD Playback Volume", ElementKind::Volume, 2, {}, kStartVolume},
      {"CD Playback Switch", ElementKind::Switch, 2, {}, 1},
      {"Line Playback Volume", ElementKind::Volume, 2, {}, kStartVolume},
      {"Line Playback Switch", ElementKind::Switch, 2, {}, 1},
      {"Synthesizer Playback Volume", ElementKind::Volume, 2, {}, kStartVolume},
      {"Synthesizer Playback Switch", ElementKind::Switch, 2, {}, 1},
      {"PCM Capture Source", ElementKind::Enumerated, 1, {"Line", "Mic", "Mixer"}, 1},
      {"Line Capture Volume", ElementKind::Volume, 2, {}, kStartVolume},
      {"Mic Capture Volume", ElementKind::Volume, 2, {}, kStartVolume},
      {"Mic Capture Switch", ElementKind::Switch, 1, {}, 1},
      {"PCM Capture Volume", ElementKind::Volume, 2, {}, kStartVolume},
  };
  return elements;
}

std::vector<std::vector<long>> consoleAudioPowerUpValues() {
  std::vector<std::vector<long>> values;
  for (const AudioElement& e : consoleAudioElements()) values.emplace_back(e.channels, e.initial);
  return values;
}

// The match is exact, including case; a name not in the table gives an empty result.
std::optional<size_t> findAudioElement(const std::string& name) {
  const auto& all = consoleAudioElements();
  for (size_t i = 0; i < all.size(); ++i)
    if (name == all[i].name) return i;
  return std::nullopt;
}

bool elementValueIsValid(const AudioElement& e, long value) {
  switch (e.kind) {
    case ElementKind::Volume:
      return value >= 0 && value <= kVolumeSteps;
    case ElementKind::Switch:
      return value == 0 || value == 1;
    case ElementKind::Enumerated:
      return value >= 0 && static_cast<size_t>(value) < e.items.size();
  }
  return false;
}

}  // namespace vxt::console
