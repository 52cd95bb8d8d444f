#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace vxt::console {

// What the console's audio function hands to whoever makes it sound: the mixer's
// element values whenever they change, and the samples programs play into the card.
// Called on the console's event loop.
class SoundTap {
 public:
  virtual ~SoundTap() = default;
  virtual void mixerChanged(const std::vector<std::vector<long>>& values) = 0;
  virtual void played(const platform::PcmFormat& format, std::span<const uint8_t> samples) = 0;
};

}  // namespace vxt::console
