/*
 * Splits interleaved PCM bytes into two float channels, scaled to run from -1 to just below 1, and
 * appends them to what the vectors hold.
 */
#include "virtual-console/sound/PcmFrames.h"

namespace vxt::console {

namespace {

float sampleAt(const uint8_t* p, uint16_t bits) {
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
    case 24:
      // The three bytes fill the top of the word so that their sign bit becomes its sign: 00 00 80
      // gives -1.
      return static_cast<int32_t>(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) / 2147483648.0f;
    default:
      return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24) / 2147483648.0f;
  }
}

}  // namespace

void appendStereo(const platform::PcmFormat& format, std::span<const uint8_t> bytes, std::vector<float>& left,
                  std::vector<float>& right) {
  const size_t sample = format.bitsPerSample / 8, frame = sample * format.channels;
  // A zero step would keep the loop below from ever advancing.
  if (frame == 0) return;
  for (size_t at = 0; at + frame <= bytes.size(); at += frame) {
    left.push_back(sampleAt(&bytes[at], format.bitsPerSample));
    right.push_back(sampleAt(&bytes[at + (format.channels > 1 ? sample : 0)], format.bitsPerSample));
  }
}

}  // namespace vxt::console
