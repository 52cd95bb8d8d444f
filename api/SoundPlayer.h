#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "api/WavFile.h"
#include "platform/audio/AudioOutput.h"

namespace vxt::api {

// The process's player of the five sound effects, on the console's own output.
class SoundPlayer {
 public:
  static constexpr int kSlots = 5;

  SoundPlayer(uint16_t vendorId, uint16_t productId) : vendorId_(vendorId), productId_(productId) {}
  ~SoundPlayer() { destroy(); }

  // Loads a WAV file into the lowest free slot; binding is set to it on success.
  bool load(const std::filesystem::path& path, int& binding);
  // Plays a slot once from the start, cutting off whatever still plays.
  bool play(int slot);
  void stopAndRelease();
  void releaseAll();
  void destroy() {
    stopAndRelease();
    releaseAll();
  }

  int loadedCount() const { return loadedCount_; }

 private:
  uint16_t vendorId_;
  uint16_t productId_;
  int loadedCount_ = 0;
  std::array<std::optional<WavSound>, kSlots> slots_;
  std::unique_ptr<platform::AudioDevice> audioDevice_;
  std::unique_ptr<platform::AudioPlayback> buffer_;
};

}  // namespace vxt::api
