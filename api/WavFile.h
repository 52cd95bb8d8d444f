#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace vxt::api {

inline constexpr size_t kWavHeaderSize = 44;
// A sound effect holds seconds of audio; a file whose samples would not fit is refused
// rather than loaded into memory whole.
inline constexpr size_t kMaxWavSampleBytes = 64u * 1024 * 1024;

// The playback format carried by the canonical 44-byte header.
using WavFormat = platform::PcmFormat;

struct WavSound {
  std::array<uint8_t, kWavHeaderSize> header{};
  WavFormat format;
  std::vector<uint8_t> data;
};

// Reads a sound effect file: the four tags must sit where the canonical header
// puts them ("data" directly after a 16-byte format chunk), and at least 44
// sample bytes must follow. The data size in the header is a claim: no more is
// read (or allocated) than the file holds, and never more than kMaxWavSampleBytes.
std::optional<WavSound> readWavFile(const std::filesystem::path& path);

std::optional<WavFormat> parseWavHeader(std::span<const uint8_t> header, uint32_t& dataSize);

// The canonical header for PCM data of dataSize bytes.
std::array<uint8_t, kWavHeaderSize> makeWavHeader(const WavFormat& format, uint32_t dataSize);

}  // namespace vxt::api
