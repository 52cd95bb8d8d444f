#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace vxt::console {

// The card's sample formats (unsigned 8-bit, signed 16, 24 in three bytes and 32,
// little-endian) as floats, one channel, or the first two of more. A part frame at
// the end is left out.
void appendStereo(const platform::PcmFormat& format, std::span<const uint8_t> bytes, std::vector<float>& left,
                  std::vector<float>& right);

}  // namespace vxt::console
