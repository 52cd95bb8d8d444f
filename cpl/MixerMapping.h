#pragma once

#include <cstdint>

namespace vxt::cpl {

// A mixer line's two channel values as one volume slider (the louder channel) and one
// balance slider (32768 centred, 0 all left, 65535 all right), and back.
struct ChannelPair {
  uint16_t left = 0;
  uint16_t right = 0;
  bool operator==(const ChannelPair&) const = default;
};

uint16_t VolumeOf(ChannelPair channels);
uint16_t BalanceOf(ChannelPair channels);
ChannelPair ChannelsOf(uint16_t balance, uint16_t volume);

}  // namespace vxt::cpl
