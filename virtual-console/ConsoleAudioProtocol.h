#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace vxt::console {

// Packets between the console's ALSA plugins and the console, over SOCK_SEQPACKET
// connections to <root>/audio/ctl.sock and <root>/audio/pcm.sock. Integers are
// 32-bit little-endian.
namespace audio {

// Control connections. A request connection sends Get/Set and waits for Values,
// Done or Failed; a connection that sends Watch first receives Changed packets
// from then on, one per element change made by anyone.
inline constexpr uint8_t kGet = 'G';  // element
inline constexpr uint8_t kSet = 'S';  // element, value per channel
inline constexpr uint8_t kWatch = 'W';
inline constexpr uint8_t kValues = 'v';   // value per channel
inline constexpr uint8_t kDone = 'k';     // 1 when the value changed
inline constexpr uint8_t kFailed = 'x';   // negative errno
inline constexpr uint8_t kChanged = 'e';  // element

// Playback connections: the console answers a new one with Granted, or Busy while
// another stream holds the output. Then Format (ALSA sample format, channels,
// rate) starts a sound, Data carries its samples, End (1 = cut off) finishes it.
inline constexpr uint8_t kGranted = 'g';
inline constexpr uint8_t kBusy = 'b';
inline constexpr uint8_t kFormat = 'F';
inline constexpr uint8_t kData = 'D';
inline constexpr uint8_t kEnd = 'E';

inline void put32(std::vector<uint8_t>& p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline uint32_t get32(std::span<const uint8_t> p, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(p[at + i]) << (8 * i);
  return v;
}

}  // namespace audio
}  // namespace vxt::console
