#pragma once
#include "mixer/MixerLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vxt {

// What the mapping needs to know of one ALSA simple mixer element.
struct AlsaElement {
  std::string name;
  uint32_t playbackChannels = 0;  // of its playback volume or switch; 1 = mono
  uint32_t captureChannels = 0;
  bool playbackVolume = false;
  bool playbackSwitch = false;
  bool captureVolume = false;
  bool captureSwitch = false;
  std::vector<std::string> items;  // an enumerated element's items
};

// How one control of the layout reaches its element.
enum class AlsaRole {
  PlaybackVolume,
  PlaybackMute,   // the playback switch, inverted
  CaptureVolume,
  CaptureMute,    // the capture switch, inverted
  CaptureSwitch,  // an on/off control
  SourceEnum,     // a multiplexer over an enumerated element
};

struct AlsaBinding {
  AlsaRole role;
  size_t element;                  // index into the element list
  std::vector<uint32_t> enumItems;  // SourceEnum: the element's item of each multiplexer item
};

// A card as a mixer device; each control's slot indexes `bindings`.
struct AlsaCardMap {
  MixerLayout layout;
  std::vector<AlsaBinding> bindings;
  bool consoleTable = false;  // laid out by the console's own table
};

// Maps a card's elements onto destinations (0 playback, 1 recording), their
// source lines and controls. A card with every element of the console's USB
// audio function gets the console's layout; any other card the generic one, in
// which a line appears only when the card has an element for it. Multiplexer
// items list the recording sources in reverse, as the console's device does.
AlsaCardMap mapAlsaCard(const std::string& cardName, const std::vector<AlsaElement>& elements);

}  // namespace vxt
