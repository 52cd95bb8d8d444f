/*
 * Turns an ALSA format number into a sample width by a stateless switch, the reverse of
 * alsaFormat() in AudioOutput.cpp.
 */
#include "platform/audio/PcmFormat.h"

#include <alsa/asoundlib.h>

namespace vxt::platform {

std::optional<uint16_t> pcmFormatBits(uint32_t alsaFormat) {
  switch (static_cast<snd_pcm_format_t>(alsaFormat)) {
    case SND_PCM_FORMAT_U8:
      return 8;
    case SND_PCM_FORMAT_S16_LE:
      return 16;
    // SND_PCM_FORMAT_S24_LE, which pads 24 bits to 4 bytes, gets nullopt.
    case SND_PCM_FORMAT_S24_3LE:
      return 24;
    case SND_PCM_FORMAT_S32_LE:
      return 32;
    default:
      return std::nullopt;
  }
}

}  // namespace vxt::platform
