#include "platform/audio/AudioOutput.h"

#include "platform/audio/PulseAudioOutput.h"
#include "platform/audio/SoundCards.h"
#include "platform/core/QuietThread.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vxt::platform {

namespace {

snd_pcm_format_t alsaFormat(const PcmFormat& f) {
  if (f.formatTag != 1) return SND_PCM_FORMAT_UNKNOWN;
  switch (f.bitsPerSample) {
    case 8:
      return SND_PCM_FORMAT_U8;
    case 16:
      return SND_PCM_FORMAT_S16_LE;
    case 24:
      return SND_PCM_FORMAT_S24_3LE;
    case 32:
      return SND_PCM_FORMAT_S32_LE;
    default:
      return SND_PCM_FORMAT_UNKNOWN;
  }
}

// A sound on an ALSA PCM, written from its own thread in short periods so that
// a stop takes effect within one period. The device is closed as soon as the sound
// has played (or stopped), so that other programs can open it.
class AlsaPlayback final : public AudioPlayback {
 public:
  AlsaPlayback(snd_pcm_t* pcm, std::vector<uint8_t> data, size_t frameBytes, size_t periodFrames)
      : pcm_(pcm),
        data_(std::move(data)),
        frameBytes_(frameBytes),
        periodFrames_(periodFrames),
        writer_(startQuietThread([this] { run(); })) {}

  ~AlsaPlayback() override {
    stop_ = true;
    writer_.join();
  }

 private:
  void run() {
    if (write()) waitUntilPlayed();
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
  }

  bool write() {
    size_t frames = data_.size() / frameBytes_;
    size_t at = 0;
    while (!stop_ && at < frames) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data_.data() + at * frameBytes_, std::min(periodFrames_, frames - at));
      if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1) == 0 ? 0 : -1;
      if (n < 0) return false;
      at += static_cast<size_t>(n);
    }
    return !stop_;
  }

  // What is still queued plays out, looked at every period, unless stopped.
  void waitUntilPlayed() {
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm_) < 0) return;
    snd_pcm_sframes_t delay = 0;
    while (!stop_ && snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm_, &delay) == 0 && delay > 0)
      std::this_thread::sleep_for(kPeriod);
  }

  static constexpr std::chrono::milliseconds kPeriod{20};
  snd_pcm_t* pcm_;
  std::vector<uint8_t> data_;
  size_t frameBytes_;
  size_t periodFrames_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

class AlsaAudioDevice final : public AudioDevice {
 public:
  explicit AlsaAudioDevice(int card) : pcmName_(consoleCardDevice(card)) {}

  std::unique_ptr<AudioPlayback> play(const PcmFormat& f, std::span<const uint8_t> data) override {
    snd_pcm_format_t format = alsaFormat(f);
    // The writer steps through the data by blockAlign while ALSA reads whole frames of
    // its own size: any other block align would make it read past the data.
    if (format == SND_PCM_FORMAT_UNKNOWN || f.channels == 0 ||
        snd_pcm_format_size(format, f.channels) != static_cast<ssize_t>(f.blockAlign))
      return nullptr;
    // A card's PCM held by another program makes a blocking open wait until that one closes
    // it: opened without blocking it answers EBUSY at once, and the writes block after that.
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, pcmName_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    if (snd_pcm_nonblock(pcm, 0) < 0) {
      snd_pcm_close(pcm);
      return nullptr;
    }
    constexpr unsigned kLatencyUs = 100000;
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, f.channels, f.samplesPerSecond, 1, kLatencyUs) <
        0) {
      snd_pcm_close(pcm);
      return nullptr;
    }
    size_t period = std::max<size_t>(1, f.samplesPerSecond / 50);
    return std::make_unique<AlsaPlayback>(pcm, std::vector<uint8_t>(data.begin(), data.end()), f.blockAlign, period);
  }

  std::string name() const override { return pcmName_; }

 private:
  std::string pcmName_;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::findByUsbId(uint16_t vendorId, uint16_t productId) {
  std::optional<int> card = findSoundCardByUsbId(vendorId, productId);
  if (!card) return nullptr;
  // A card held by a sound server cannot be opened through ALSA, so the server's sink
  // of that card comes first; without a server, or when it has no sink of this card
  // (its profile is off, say), the card itself.
  if (auto serverSink = findServerSinkOfCard(*card, vendorId, productId)) return serverSink;
  return std::make_unique<AlsaAudioDevice>(*card);
}

}  // namespace vxt::platform
