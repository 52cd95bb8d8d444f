#pragma once
#include "mixer/MixerLayout.h"
#include "platform/audio/AlsaMixerControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vxt::mixer {

using platform::AlsaElement;

// How one control of the layout reaches its element.
enum class AlsaRole {
  PlaybackVolume,
  PlaybackMute,  // the playback switch, inverted
  CaptureVolume,
  CaptureSwitch,  // an on/off control
  SourceEnum,     // a multiplexer over an enumerated element
};

struct AlsaBinding {
  AlsaRole role;
  size_t element;                   // index into the element list
  std::vector<uint32_t> enumItems;  // SourceEnum: the element's item of each multiplexer item
};

// A card as a mixer device; each control's slot indexes `bindings`.
struct AlsaCardMap {
  MixerLayout layout;
  std::vector<AlsaBinding> bindings;
  std::vector<std::string> missing;  // lines and controls the card has no element for
};

// Maps the console card's elements, named as the kernel's USB audio driver names
// them (with the variants it produces), onto the console's mixer device:
// destination 0 (playback: speakers; wave, microphone, CD player, line in, MIDI)
// and destination 1 (recording: a multiplexer over line in, microphone with its
// record switch, stereo mix). Every line is there whatever the card has, so the
// device keeps its shape; a control whose element is missing is left out and
// named in `missing`. The multiplexer's items are listed in the reverse of the
// sources.
AlsaCardMap mapAlsaCard(const std::string& cardName, const std::vector<AlsaElement>& elements);

}  // namespace vxt::mixer
