/*
 * Carries the programs' sound and the microphone through the sound chain to the sound server.
 * played() decodes the music, resamples it where needed and queues it; run() takes it out block by
 * block on the object's own thread, adds the microphone and writes the result. The queues, mixer
 * values and status pass between threads under mutex_. The decode buffers and resamplers are used
 * without that lock, so calls of played() must not overlap.
 */
#include "virtual-console/sound/LiveSound.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/soundserver/ServerStream.h"
#include "virtual-console/ConsoleDsp.h"
#include "virtual-console/sound/PcmFrames.h"
#include "virtual-console/sound/SoundChain.h"
#include "virtual-console/sound/SoxEffect.h"

namespace vxt::console {

namespace {

using platform::ServerStream;

// What the sink holds ahead of what is heard: small, as a singer hears the music
// and the microphone through it.
constexpr uint32_t kOutputLatencyUs = 10000;
constexpr uint32_t kMicLatencyUs = 10000;
constexpr size_t kMaxQueued = 2 * LiveSound::kRate;
constexpr auto kRetry = std::chrono::seconds(1);

}  // namespace

// The thread starts inside the constructor, so thread_ must stay the last member: run() uses the
// others at once. dsp must outlive this object.
LiveSound::LiveSound(const ConsoleDsp& dsp) : dsp_(dsp), thread_([this] { run(); }) {}

LiveSound::~LiveSound() {
  running_ = false;
  // run() works on the members, so it has to end before they are destroyed.
  thread_.join();
}

void LiveSound::mixerChanged(const std::vector<std::vector<long>>& values) {
  std::lock_guard lock(mutex_);
  mixer_ = values;
}

// Sound at another rate is brought to the chain's with sox's rate effect, one per
// channel, made again when a stream of another rate starts.
void LiveSound::resampleFor(const platform::PcmFormat& format) {
  if (format.samplesPerSecond == inputRate_) return;
  // The rate is stored even if making the effects fails, so the failure is printed once per change
  // of rate and not on every call.
  inputRate_ = format.samplesPerSecond;
  resampleL_.reset();
  resampleR_.reset();
  if (inputRate_ == kRate) return;
  std::string why;
  resampleL_ = SoxEffect::create("rate", {}, inputRate_, kRate, why);
  resampleR_ = SoxEffect::create("rate", {}, inputRate_, kRate, why);
  if (!resampleL_ || !resampleR_) std::fprintf(stderr, "vxt-console: no sound at %u Hz: %s\n", inputRate_, why.c_str());
}

void LiveSound::played(const platform::PcmFormat& format, std::span<const uint8_t> samples) {
  resampleFor(format);
  decodedL_.clear();
  decodedR_.clear();
  appendStereo(format, samples, decodedL_, decodedR_);
  std::vector<float>*left = &decodedL_, *right = &decodedR_;
  if (inputRate_ != kRate) {
    if (!resampleL_ || !resampleR_) return;
    resampledL_.clear();
    resampledR_.clear();
    resampleL_->flow(decodedL_, resampledL_);
    resampleR_->flow(decodedR_, resampledR_);
    left = &resampledL_;
    right = &resampledR_;
  }
  std::lock_guard lock(mutex_);
  // The limit drops the newest sound, not the oldest: with 95,900 of 96,000 frames queued, only
  // the first 100 new ones get in. The inner min keeps the unsigned subtraction from wrapping.
  size_t room = kMaxQueued - std::min(kMaxQueued, queueL_.size());
  // Both channels get the same count even if the resamplers' outputs differ in length, because
  // takeMusic() measures only queueL_ and takes as much from queueR_.
  size_t n = std::min({room, left->size(), right->size()});
  queueL_.insert(queueL_.end(), left->begin(), left->begin() + static_cast<long>(n));
  queueR_.insert(queueR_.end(), right->begin(), right->begin() + static_cast<long>(n));
  status_.droppedFrames += left->size() - n;
}

// The music waiting, up to a block; the rest of the block is silence.
size_t LiveSound::takeMusic(float* left, float* right) {
  std::lock_guard lock(mutex_);
  size_t n = std::min(kBlock, queueL_.size());
  std::copy_n(queueL_.begin(), n, left);
  std::copy_n(queueR_.begin(), n, right);
  std::fill(left + n, left + kBlock, 0.0f);
  std::fill(right + n, right + kBlock, 0.0f);
  queueL_.erase(queueL_.begin(), queueL_.begin() + static_cast<long>(n));
  queueR_.erase(queueR_.begin(), queueR_.begin() + static_cast<long>(n));
  return n;
}

LiveSound::Status LiveSound::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void LiveSound::run() {
  SoundChain chain(kRate);
  std::vector<float> left(kBlock), right(kBlock), mic(kBlock), interleaved(2 * kBlock);
  std::unique_ptr<ServerStream> out, in;
  // Set one interval back so that the first pass tries the server at once.
  auto lastTry = std::chrono::steady_clock::now() - kRetry;
  while (running_) {
    std::string why;
    if (!out) {
      if (std::chrono::steady_clock::now() - lastTry < kRetry) {
        // Short sleeps instead of one long one let the destructor's join() return soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      lastTry = std::chrono::steady_clock::now();
      out = ServerStream::open(ServerStream::Direction::Playback, "Velmora Voxtrel", kRate, 2, kOutputLatencyUs, why);
      if (out)
        in = ServerStream::open(ServerStream::Direction::Capture, "Velmora Voxtrel microphone", kRate, 1, kMicLatencyUs,
                                why);
      std::lock_guard lock(mutex_);
      // Printed only when the reason changes, so a server that stays away does not fill the log
      // every second.
      if (!out && status_.problem != why) std::fprintf(stderr, "vxt-console: no sound: %s\n", why.c_str());
      status_.playing = out != nullptr;
      status_.microphone = in != nullptr;
      // Playback alone decides this: without a microphone the music still plays, and the reason
      // left in why is not reported.
      status_.problem = out ? "" : why;
      continue;
    }
    // Losing the microphone leaves playback running; it is opened again only together with the
    // output.
    if (in && !in->read(mic, why)) in.reset();
    takeMusic(left.data(), right.data());
    SoundSettings s;
    {
      std::lock_guard lock(mutex_);
      // Settings are taken anew for each block, so a changed item or mixer value takes effect
      // within about 5.3 ms (256 / 48000 s) of processing.
      s = soundSettingsOf(dsp_.snapshot(), mixer_);
    }
    chain.process(s, left.data(), right.data(), in ? mic.data() : nullptr, kBlock);
    for (size_t i = 0; i < kBlock; ++i) {
      interleaved[2 * i] = left[i];
      interleaved[2 * i + 1] = right[i];
    }
    bool ok = out->write(interleaved, why);
    std::lock_guard lock(mutex_);
    status_.latencyMs = (chain.latency(s) + kBlock) * 1000.0 / kRate + out->latencyUs() / 1000.0;
    if (!ok) {
      std::fprintf(stderr, "vxt-console: sound lost: %s\n", why.c_str());
      out.reset();
      in.reset();
      // Only the latency and the dropped count survive; the next passes go back to opening the
      // streams.
      status_ = {false, false, status_.latencyMs, status_.droppedFrames, why};
    }
  }
}

}  // namespace vxt::console
