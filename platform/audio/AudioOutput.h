#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace vxt::platform {

struct PcmFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t averageBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// One sound being played; destroying it stops the sound at once.
class AudioPlayback {
 public:
  virtual ~AudioPlayback() = default;
};

// An audio output device of a USB audio function, found by its USB ids among the
// sound cards under the device root (findSoundCardByUsbId). Sounds play through the
// sound server's sink of that card, or through ALSA ("voxtrel:CARD=N") when no
// server has one. Never the default device.
class AudioDevice {
 public:
  static std::unique_ptr<AudioDevice> findByUsbId(uint16_t vendorId, uint16_t productId);
  virtual ~AudioDevice() = default;

  // Starts playing data once; null when the device refused the format or the data.
  virtual std::unique_ptr<AudioPlayback> play(const PcmFormat& format, std::span<const uint8_t> data) = 0;
  virtual std::string name() const = 0;
};

}  // namespace vxt::platform
