#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "virtual-console/sound/SoundTap.h"

namespace vxt::console {

class ConsoleDsp;
class SoxEffect;

// The console heard: what programs play into its card and the sound server's
// default source (the microphone) go through the sound chain, by the effect
// processor's items and the mixer's values of the moment, to the server's default
// sink. Runs on a thread of its own at 48 kHz, in blocks of 256 frames; a missing
// server is looked for again every second.
class LiveSound : public SoundTap {
 public:
  static constexpr uint32_t kRate = 48000;
  static constexpr size_t kBlock = 256;

  explicit LiveSound(const ConsoleDsp& dsp);
  ~LiveSound() override;

  void mixerChanged(const std::vector<std::vector<long>>& values) override;
  void played(const platform::PcmFormat& format, std::span<const uint8_t> samples) override;

  struct Status {
    bool playing = false;        // the sink takes the sound
    bool microphone = false;     // the source gives it
    double latencyMs = 0;        // from a played sample's arrival to its being heard
    uint64_t droppedFrames = 0;  // played faster than heard, beyond two seconds
    std::string problem;         // why the server is not heard, if it is not
  };
  Status status() const;

 private:
  void run();
  void resampleFor(const platform::PcmFormat& format);
  size_t takeMusic(float* left, float* right);

  const ConsoleDsp& dsp_;
  mutable std::mutex mutex_;
  std::vector<std::vector<long>> mixer_;
  std::deque<float> queueL_, queueR_;
  Status status_;
  uint32_t inputRate_ = 0;
  std::unique_ptr<SoxEffect> resampleL_, resampleR_;
  std::vector<float> decodedL_, decodedR_, resampledL_, resampledR_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

}  // namespace vxt::console
