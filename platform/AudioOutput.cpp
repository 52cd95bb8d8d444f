#include "platform/AudioOutput.h"

#include "platform/PacketSocket.h"
#include "platform/PulseAudioOutput.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace vxt::platform {

namespace {

namespace fs = std::filesystem;

constexpr size_t kSocketChunk = 16 * 1024;
constexpr int kSinkSendTimeoutMs = 1000;

bool isSocket(const fs::path& node) {
  struct stat st {};
  return ::stat(node.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The virtual console's sink: one connection per sound. A header packet with the
// format and the byte count, then the data; closing the connection ends the sound,
// so a close before its length has played is a cut-off.
class SocketPlayback final : public AudioPlayback {
 public:
  explicit SocketPlayback(UniqueFd fd) : fd_(std::move(fd)) {}

 private:
  UniqueFd fd_;
};

class SocketAudioDevice final : public AudioDevice {
 public:
  explicit SocketAudioDevice(fs::path node) : node_(std::move(node)) {}

  std::unique_ptr<AudioPlayback> play(const PcmFormat& format, std::span<const uint8_t> data) override {
    std::error_code ec;
    UniqueFd fd = connectPacket(node_, ec);
    if (!fd || !sendAll(fd.get(), format, data)) return nullptr;
    return std::make_unique<SocketPlayback>(std::move(fd));
  }

  std::string name() const override { return node_.string(); }

 private:
  static bool sendAll(int fd, const PcmFormat& f, std::span<const uint8_t> data) {
    std::array<uint8_t, kSinkHeaderSize> header = encodeSinkHeader(f, static_cast<uint32_t>(data.size()));
    if (sendPacket(fd, header, kSinkSendTimeoutMs)) return false;
    for (size_t at = 0; at < data.size(); at += kSocketChunk) {
      size_t n = std::min(kSocketChunk, data.size() - at);
      if (sendPacket(fd, data.subspan(at, n), kSinkSendTimeoutMs)) return false;
    }
    return true;
  }

  fs::path node_;
};

snd_pcm_format_t alsaFormat(const PcmFormat& f) {
  if (f.formatTag != 1) return SND_PCM_FORMAT_UNKNOWN;
  switch (f.bitsPerSample) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    case 32: return SND_PCM_FORMAT_S32_LE;
    default: return SND_PCM_FORMAT_UNKNOWN;
  }
}

// A sound on an ALSA PCM, written from its own thread in short periods so that
// a stop takes effect within one period.
class AlsaPlayback final : public AudioPlayback {
 public:
  AlsaPlayback(snd_pcm_t* pcm, std::vector<uint8_t> data, size_t frameBytes, size_t periodFrames)
      : pcm_(pcm), data_(std::move(data)), frameBytes_(frameBytes), periodFrames_(periodFrames),
        writer_([this] { run(); }) {}

  ~AlsaPlayback() override {
    stop_ = true;
    writer_.join();
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
  }

 private:
  void run() {
    size_t frames = data_.size() / frameBytes_;
    size_t at = 0;
    while (!stop_ && at < frames) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data_.data() + at * frameBytes_, std::min(periodFrames_, frames - at));
      if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1) == 0 ? 0 : -1;
      if (n < 0) return;
      at += static_cast<size_t>(n);
    }
    if (!stop_) snd_pcm_drain(pcm_);
  }

  snd_pcm_t* pcm_;
  std::vector<uint8_t> data_;
  size_t frameBytes_;
  size_t periodFrames_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

class AlsaAudioDevice final : public AudioDevice {
 public:
  explicit AlsaAudioDevice(int card) : pcmName_("plughw:" + std::to_string(card) + ",0") {}

  std::unique_ptr<AudioPlayback> play(const PcmFormat& f, std::span<const uint8_t> data) override {
    snd_pcm_format_t format = alsaFormat(f);
    // The writer steps through the data by blockAlign while ALSA reads whole frames of
    // its own size: any other block align would make it read past the data.
    if (format == SND_PCM_FORMAT_UNKNOWN || f.channels == 0 ||
        snd_pcm_format_size(format, f.channels) != static_cast<ssize_t>(f.blockAlign))
      return nullptr;
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, pcmName_.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
    constexpr unsigned kLatencyUs = 100000;
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, f.channels, f.samplesPerSecond, 1,
                           kLatencyUs) < 0) {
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

bool usbIdMatches(const fs::path& file, uint16_t vendor, uint16_t product) {
  std::ifstream in(file);
  std::string text;
  if (!std::getline(in, text)) return false;
  char expected[16];
  std::snprintf(expected, sizeof expected, "%04x:%04x", vendor, product);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.rfind(expected, 0) == 0;
}

}  // namespace

std::array<uint8_t, kSinkHeaderSize> encodeSinkHeader(const PcmFormat& f, uint32_t dataBytes) {
  std::array<uint8_t, kSinkHeaderSize> h{'V', 'X', 'T', 'P', 'C', 'M', '1', 0};
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) h[at + i] = uint8_t(v >> (8 * i));
  };
  put(8, f.formatTag, 2);
  put(10, f.channels, 2);
  put(12, f.samplesPerSecond, 4);
  put(16, f.averageBytesPerSecond, 4);
  put(20, f.blockAlign, 2);
  put(22, f.bitsPerSample, 2);
  put(24, dataBytes, 4);
  return h;
}

std::optional<PcmFormat> decodeSinkHeader(std::span<const uint8_t> h, uint32_t& dataBytes) {
  static constexpr uint8_t kMagic[8] = {'V', 'X', 'T', 'P', 'C', 'M', '1', 0};
  if (h.size() != kSinkHeaderSize || !std::equal(kMagic, kMagic + 8, h.begin())) return std::nullopt;
  auto get = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(h[at + i]) << (8 * i);
    return v;
  };
  PcmFormat f;
  f.formatTag = uint16_t(get(8, 2));
  f.channels = uint16_t(get(10, 2));
  f.samplesPerSecond = get(12, 4);
  f.averageBytesPerSecond = get(16, 4);
  f.blockAlign = uint16_t(get(20, 2));
  f.bitsPerSample = uint16_t(get(22, 2));
  dataBytes = get(24, 4);
  return f;
}

fs::path deviceRoot() {
  const char* root = std::getenv("VXT_DEVICE_ROOT");
  return root && *root ? fs::path(root) : fs::path("/");
}

std::unique_ptr<AudioDevice> AudioDevice::findByUsbId(uint16_t vendorId, uint16_t productId) {
  fs::path root = deviceRoot();
  std::error_code ec;
  std::vector<int> cards;
  for (const auto& entry : fs::directory_iterator(root / "proc/asound", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) != 0 || name.size() == 4) continue;
    char* end = nullptr;
    long card = std::strtol(name.c_str() + 4, &end, 10);
    if (*end != '\0' || card < 0 || card > 255) continue;
    if (usbIdMatches(entry.path() / "usbid", vendorId, productId)) cards.push_back(static_cast<int>(card));
  }
  if (cards.empty()) return nullptr;
  int card = *std::min_element(cards.begin(), cards.end());
  fs::path node = root / "snd" / ("pcmC" + std::to_string(card) + "D0p");
  // The virtual console's node is a socket. A real card held by a sound server cannot be
  // opened through ALSA, so the server's sink of that card comes first; without a server,
  // or when it has no sink of this card (its profile is off, say), the card itself.
  if (isSocket(node)) return std::make_unique<SocketAudioDevice>(node);
  if (auto serverSink = findServerSinkOfCard(card)) return serverSink;
  return std::make_unique<AlsaAudioDevice>(card);
}

}  // namespace vxt::platform
