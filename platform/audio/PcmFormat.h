#pragma once
#include <cstdint>
#include <optional>

namespace vxt::platform {

// The bits per sample of an ALSA PCM format (snd_pcm_format_t) that a WAV file can hold:
// unsigned 8-bit and signed little-endian 16, 24 (in 3 bytes) and 32 bits; nullopt for
// any other format.
std::optional<uint16_t> pcmFormatBits(uint32_t alsaFormat);

}  // namespace vxt::platform
