#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/AudioOutput.h"

namespace vxt::api {

inline constexpr size_t kWavHeaderSize = 44;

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
// read (or allocated) than the file holds.
std::optional<WavSound> readWavFile(const std::filesystem::path& path);

std::optional<WavFormat> parseWavHeader(std::span<const uint8_t> header, uint32_t& dataSize);

// The canonical header for PCM data of dataSize bytes.
std::array<uint8_t, kWavHeaderSize> makeWavHeader(const WavFormat& format, uint32_t dataSize);

}  // namespace vxt::api
