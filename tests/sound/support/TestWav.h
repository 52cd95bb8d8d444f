#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vxt::test {

struct WavLayout {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t samplesPerSecond = 8000;
  uint16_t bitsPerSample = 8;
  uint32_t formatChunkSize = 16;  // anything but 16 moves "data" away from offset 36
};

// The bytes of a WAV file laid out field by field: RIFF header, a format chunk of
// layout.formatChunkSize bytes, then the data chunk, whose size field says claimedSize.
std::vector<uint8_t> wavBytes(const WavLayout& layout, std::span<const uint8_t> samples, uint32_t claimedSize);
inline std::vector<uint8_t> wavBytes(const WavLayout& layout, std::span<const uint8_t> samples) {
  return wavBytes(layout, samples, static_cast<uint32_t>(samples.size()));
}

// Samples that differ from one sound to the next (seed) and along the sound.
std::vector<uint8_t> samplePattern(size_t count, uint8_t seed);

void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace vxt::test
