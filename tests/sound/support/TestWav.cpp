/*
 * Builds WAV files in memory from a WavLayout, so that tests can make headers that disagree with
 * their samples, and writes such bytes to disk.
 */
#include "sound/support/TestWav.h"

#include <fstream>
#include <string_view>

namespace vxt::test {

namespace {

// Lowest byte first: put(out, 8000, 2) appends 40 1F. At most 4 bytes, the width of value.
void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void tag(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

std::vector<uint8_t> wavBytes(const WavLayout& l, std::span<const uint8_t> samples, uint32_t claimedSize) {
  uint16_t blockAlign = static_cast<uint16_t>(l.channels * l.bitsPerSample / 8);
  std::vector<uint8_t> out;
  tag(out, "RIFF");
  // Counts all that follows this field: 20 + 16 + 100 = 136 for a 144-byte file. A huge claim
  // wraps round in 32 bits.
  put(out, 20 + l.formatChunkSize + claimedSize, 4);
  tag(out, "WAVE");
  tag(out, "fmt ");
  put(out, l.formatChunkSize, 4);
  put(out, l.formatTag, 2);
  put(out, l.channels, 2);
  put(out, l.samplesPerSecond, 4);
  put(out, l.samplesPerSecond * blockAlign, 4);
  put(out, blockAlign, 2);
  put(out, l.bitsPerSample, 2);
  // Needs a formatChunkSize of at least 16, since the subtraction is unsigned.
  out.resize(out.size() + (l.formatChunkSize - 16));  // the extension of a longer format chunk
  tag(out, "data");
  put(out, claimedSize, 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

std::vector<uint8_t> samplePattern(size_t count, uint8_t seed) {
  std::vector<uint8_t> samples(count);
  // i * 7 alone repeats every 256 bytes; i >> 8 shifts each block by one.
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return samples;
}

void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vxt::test
