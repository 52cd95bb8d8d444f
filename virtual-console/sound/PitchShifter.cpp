/*
 * Turns Rubber Band's uneven output into a stream with a fixed delay. process() records the input
 * in the history_ ring, feeds the stretcher while a shift is set, and gives out what collect() has
 * queued in pending_. begin() bridges the start with the ring's contents. Nothing here locks, so
 * calls must not overlap.
 */
#include "virtual-console/sound/PitchShifter.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>

namespace vxt::console {

namespace {

using RubberBand::RubberBandStretcher;

// The faster engine with its short window: the lowest latency Rubber Band offers in
// real time. Its high-consistency pitch mode would glide between keys, but misses a
// ratio of 2^(4/12) by 1.5 %, so the default mode it is.
constexpr RubberBandStretcher::Options kOptions = RubberBandStretcher::OptionProcessRealTime |
                                                  RubberBandStretcher::OptionEngineFaster |
                                                  RubberBandStretcher::OptionWindowShort;
}  // namespace

PitchShifter::PitchShifter(size_t channels, double rate)
    : channels_(channels),
      stretcher_(std::make_unique<RubberBandStretcher>(static_cast<size_t>(rate), channels, kOptions)),
      latency_(static_cast<size_t>(kLatencySeconds * rate)),
      history_(channels, std::vector<float>(latency_, 0.0f)),
      pending_(channels) {}

PitchShifter::~PitchShifter() = default;

void PitchShifter::setShift(double pitchScale, bool keepFormants) {
  if (keepFormants != keepFormants_)
    stretcher_->setFormantOption(keepFormants ? RubberBandStretcher::OptionFormantPreserved
                                              : RubberBandStretcher::OptionFormantShifted);
  keepFormants_ = keepFormants;
  scale_ = pitchScale;
  // A resting stretcher needs no scale yet, as begin() sets it. A scale of 1 is not passed on
  // either, since the next process() stops the shift.
  if (running_ && scale_ != 1.0) stretcher_->setPitchScale(scale_);
}

// The shifted stream starts latency() frames back: what the ring holds is given out
// first, then the stretcher's output, which after its start delay lines up with its
// input.
void PitchShifter::begin() {
  stretcher_->reset();
  stretcher_->setPitchScale(scale_);
  for (size_t c = 0; c < channels_; ++c) {
    pending_[c].clear();
    // historyAt_ is the next slot to be written and so holds the oldest frame; reading from there
    // gives the ring in time order.
    for (size_t i = 0; i < latency_; ++i) pending_[c].push_back(history_[c][(historyAt_ + i) % latency_]);
  }
  pendingAt_ = 0;
  size_t pad = stretcher_->getPreferredStartPad();
  std::vector<std::vector<float>> zeros(channels_, std::vector<float>(pad, 0.0f));
  std::vector<const float*> in;
  for (auto& z : zeros) in.push_back(z.data());
  if (pad) stretcher_->process(in.data(), pad, false);
  discard_ = stretcher_->getStartDelay();
  running_ = true;
}

void PitchShifter::collect() {
  for (int available = stretcher_->available(); available > 0; available = stretcher_->available()) {
    size_t n = static_cast<size_t>(available);
    scratch_.resize(n * channels_);
    std::vector<float*> out;
    for (size_t c = 0; c < channels_; ++c) out.push_back(scratch_.data() + c * n);
    n = stretcher_->retrieve(out.data(), n);
    // The start delay may span several retrievals: with 300 frames to discard and 256 retrieved,
    // all are skipped and 44 remain for the next round.
    size_t skip = std::min(discard_, n);
    discard_ -= skip;
    for (size_t c = 0; c < channels_; ++c) pending_[c].insert(pending_[c].end(), out[c] + skip, out[c] + n);
  }
}

void PitchShifter::process(float* const* channels, size_t frames) {
  bool wanted = scale_ != 1.0;
  // This must come before the loop below stores the new block, or the block would be heard both
  // from the ring and from the stretcher.
  if (wanted && !running_) begin();
  running_ = wanted;
  if (running_) {
    // The stretcher has to read the input before the loop below overwrites it with output.
    stretcher_->process(channels, frames, false);
    collect();
  }
  for (size_t c = 0; c < channels_; ++c) {
    float* x = channels[c];
    std::vector<float>& ring = history_[c];
    for (size_t i = 0; i < frames; ++i) {
      size_t at = (historyAt_ + i) % latency_;
      ring[at] = x[i];
      if (!running_) continue;
      if (pendingAt_ + i < pending_[c].size()) {
        x[i] = pending_[c][pendingAt_ + i];
      } else {
        x[i] = 0.0f;
        // Counted on one channel only, so the figure is in frames, not samples.
        if (c == 0) ++underruns_;
      }
    }
  }
  historyAt_ = (historyAt_ + frames) % latency_;
  if (!running_) return;
  pendingAt_ += frames;
  // Erasing from the front moves everything behind it, so it waits until 2048 frames are used or
  // the queue is empty.
  if (pendingAt_ >= kMaxBlock * 8 || pendingAt_ >= pending_[0].size()) {
    for (auto& p : pending_) p.erase(p.begin(), p.begin() + static_cast<long>(std::min(pendingAt_, p.size())));
    pendingAt_ = 0;
  }
}

}  // namespace vxt::console
