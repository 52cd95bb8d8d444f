#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace vxt::console {

// Rubber Band's real-time pitch shift, tempo kept, on a few channels processed in
// place. While on, the output is the input delayed by latency() frames, however the
// stretcher's output comes in; while off the input passes unchanged with no delay
// and Rubber Band rests. Switching on repeats the last latency() frames once,
// switching off skips as many, so the stream keeps its length.
class PitchShifter {
 public:
  static constexpr size_t kMaxBlock = 256;
  // The stretcher hands its output out in steps of its window: with its faster
  // engine and short window, up to about 47 ms after the input came in (ratios of
  // 2^(±7/12), blocks of up to kMaxBlock; measured).
  static constexpr double kLatencySeconds = 0.05;

  PitchShifter(size_t channels, double rate);
  ~PitchShifter();
  PitchShifter(const PitchShifter&) = delete;
  PitchShifter& operator=(const PitchShifter&) = delete;

  // A scale of 1 turns the shift off. keepFormants holds the spectral envelope in
  // place (a voice keeps its size); otherwise it moves with the pitch.
  void setShift(double pitchScale, bool keepFormants);
  // frames <= kMaxBlock.
  void process(float* const* channels, size_t frames);

  size_t latency() const { return latency_; }
  bool running() const { return running_; }
  // Frames the shifter had not made in time and gave as silence.
  uint64_t underruns() const { return underruns_; }

 private:
  void begin();
  void collect();

  size_t channels_;
  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  size_t latency_;
  double scale_ = 1.0;
  bool keepFormants_ = false;
  bool running_ = false;
  size_t discard_ = 0;
  size_t historyAt_ = 0;
  std::vector<std::vector<float>> history_;  // the last latency_ input frames, a ring
  std::vector<std::vector<float>> pending_;  // made output not yet given out
  size_t pendingAt_ = 0;
  std::vector<float> scratch_;
  uint64_t underruns_ = 0;
};

}  // namespace vxt::console
