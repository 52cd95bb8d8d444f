/*
 * Reads and writes the canonical 44-byte WAV header and loads whole sound files into memory.
 * readWavFile takes the header first, has parseWavHeader check and decode it, then reads the
 * samples within the limits set by the claimed size, the file size and the memory cap.
 * makeWavHeader lays the same fields out at the same offsets. The byte helpers work in
 * little-endian order whatever the host's is, and leave bounds to their callers.
 */
#include "api/WavFile.h"

#include <cstring>
#include <fstream>

namespace vxt::api {

namespace {

constexpr size_t kMinimumSampleBytes = 44;

uint16_t le16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void put16(uint8_t* b, uint16_t v) {
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
}
void put32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
}
bool tagAt(std::span<const uint8_t> b, size_t at, const char* tag) { return std::memcmp(&b[at], tag, 4) == 0; }

}  // namespace

std::optional<WavFormat> parseWavHeader(std::span<const uint8_t> h, uint32_t& dataSize) {
  // This one check covers each fixed offset read below, the last being bytes 40 to 43.
  if (h.size() < kWavHeaderSize) return std::nullopt;
  if (!tagAt(h, 0, "RIFF") || !tagAt(h, 8, "WAVE") || !tagAt(h, 12, "fmt ") || !tagAt(h, 36, "data"))
    return std::nullopt;
  WavFormat f;
  f.formatTag = le16(h, 20);
  f.channels = le16(h, 22);
  f.samplesPerSecond = le32(h, 24);
  f.averageBytesPerSecond = le32(h, 28);
  f.blockAlign = le16(h, 32);
  f.bitsPerSample = le16(h, 34);
  dataSize = le32(h, 40);
  return f;
}

std::optional<WavSound> readWavFile(const std::filesystem::path& path) {
  // Only a regular file: opening a named pipe would wait for a writer for ever.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  WavSound sound;
  in.read(reinterpret_cast<char*>(sound.header.data()), kWavHeaderSize);
  if (in.gcount() != static_cast<std::streamsize>(kWavHeaderSize)) return std::nullopt;
  uint32_t claimed = 0;
  auto format = parseWavHeader(sound.header, claimed);
  if (!format) return std::nullopt;
  sound.format = *format;

  uintmax_t fileSize = std::filesystem::file_size(path, ec);
  if (ec || fileSize < kWavHeaderSize) return std::nullopt;
  uintmax_t available = fileSize - kWavHeaderSize;
  // A header claiming 1,000,000 bytes in a file of 10,044 gives 10,000; a claim below the
  // available size leaves trailing chunks unread.
  uintmax_t toRead64 = std::min<uintmax_t>(claimed, available);
  // Tested after the minimum is taken, so an inflated claim alone does not refuse a small file.
  if (toRead64 > kMaxWavSampleBytes) return std::nullopt;
  size_t toRead = static_cast<size_t>(toRead64);
  sound.data.resize(toRead);
  in.read(reinterpret_cast<char*>(sound.data.data()), static_cast<std::streamsize>(toRead));
  // Drops the zero-filled tail if fewer bytes arrived than the size promised, so the minimum below
  // is tested on bytes really read.
  sound.data.resize(static_cast<size_t>(in.gcount()));
  if (sound.data.size() < kMinimumSampleBytes) return std::nullopt;
  return sound;
}

std::array<uint8_t, kWavHeaderSize> makeWavHeader(const WavFormat& f, uint32_t dataSize) {
  std::array<uint8_t, kWavHeaderSize> h{};
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the
  // samples, so 1000 sample bytes give 1036.
  put32(&h[4], 36 + dataSize);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  put32(&h[16], 16);
  put16(&h[20], f.formatTag);
  put16(&h[22], f.channels);
  put32(&h[24], f.samplesPerSecond);
  put32(&h[28], f.averageBytesPerSecond);
  put16(&h[32], f.blockAlign);
  put16(&h[34], f.bitsPerSample);
  std::memcpy(&h[36], "data", 4);
  put32(&h[40], dataSize);
  return h;
}

}  // namespace vxt::api
