#include "cpl/MixerMapping.h"

#include <algorithm>

namespace vxt::cpl {

uint16_t VolumeOf(ChannelPair channels) { return std::max(channels.left, channels.right); }

uint16_t BalanceOf(ChannelPair channels) {
  const int32_t left = channels.left, right = channels.right;
  // The louder side scales the difference; the quotient truncates toward zero.
  const int32_t offset = left > right ? (right - left) * 32768 / (left + 1) : (right - left) * 32767 / (right + 1);
  return static_cast<uint16_t>(32768 + offset);
}

ChannelPair ChannelsOf(uint16_t balance, uint16_t volume) {
  const uint32_t v = volume;
  // Right of 32768 the left channel falls over the 32767 steps to 65535, so the centre
  // gives both channels the volume.
  if (balance > 32767) return {static_cast<uint16_t>((65535u - balance) * v / 32767u), volume};
  return {volume, static_cast<uint16_t>(balance * v / 32768u)};
}

}  // namespace vxt::cpl
