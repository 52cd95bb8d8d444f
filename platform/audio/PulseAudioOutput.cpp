#include "platform/audio/PulseAudioOutput.h"

#include <pulse/pulseaudio.h>
#include "platform/core/QuietThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vxt::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A missing server is the normal case and a hung one must not hold a button up:
// every step of reaching the server, and the flush that stops a sound, is bounded.
constexpr milliseconds kServerWait{500};
constexpr milliseconds kFlushWait{200};
// Longest sleep of the writer between server requests; a stop wakes it at once.
constexpr milliseconds kIdleWait{100};
// The server holds about this much ahead of what is heard, so a flush drops little.
constexpr pa_usec_t kTargetLatencyUs = 50000;
constexpr uint32_t kPeriodsPerSecond = 50;

// A pending request to the server; cancelled if still running when released, so its
// callback never runs on a caller's state that has gone.
class Operation {
 public:
  explicit Operation(pa_operation* op) : op_(op) {}
  ~Operation() {
    if (!op_) return;
    if (pa_operation_get_state(op_) == PA_OPERATION_RUNNING) pa_operation_cancel(op_);
    pa_operation_unref(op_);
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
  explicit operator bool() const { return op_ != nullptr; }
  bool running() const { return op_ && pa_operation_get_state(op_) == PA_OPERATION_RUNNING; }

 private:
  pa_operation* op_;
};

// One connection to the user's sound server with its own main loop, driven by
// whichever single thread owns it.
class ServerConnection {
 public:
  static std::unique_ptr<ServerConnection> open(Clock::time_point deadline) {
    std::unique_ptr<ServerConnection> c(new ServerConnection);
    if (!c->loop_) return nullptr;
    c->context_ = pa_context_new(pa_mainloop_get_api(c->loop_), "vxtapi");
    if (!c->context_ || pa_context_connect(c->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
    pa_context_state_t state = PA_CONTEXT_CONNECTING;
    bool settled = c->runUntil(
        [&] {
          state = pa_context_get_state(c->context_);
          return !PA_CONTEXT_IS_GOOD(state) || state == PA_CONTEXT_READY;
        },
        deadline);
    return settled && state == PA_CONTEXT_READY ? std::move(c) : nullptr;
  }

  ~ServerConnection() {
    if (context_) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    if (loop_) pa_mainloop_free(loop_);
  }
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  pa_context* context() const { return context_; }
  // Safe from any thread: ends the owner's current sleep in the loop.
  void wakeup() const { pa_mainloop_wakeup(loop_); }
  // Leaves the server at once: it ends this client's streams.
  void close() { pa_context_disconnect(context_); }

  // One pass of the loop, sleeping at most `wait` for the server; false when the loop
  // failed. A `stop` raised by another thread (then wakeup()) ends the sleep at once.
  bool runOnce(microseconds wait, const std::atomic<bool>* stop = nullptr) {
    if (pa_mainloop_prepare(loop_, static_cast<int>(wait.count())) < 0) return false;
    // Preparing empties the wake-up pipe: a wakeup() just before it would be lost.
    if (stop && *stop) wakeup();
    if (pa_mainloop_poll(loop_) < 0) return false;
    return pa_mainloop_dispatch(loop_) >= 0;
  }

  // Runs the loop until done() holds; false when the deadline came first or the loop failed.
  template <class Done>
  bool runUntil(Done done, Clock::time_point deadline) {
    while (!done()) {
      auto left = std::chrono::duration_cast<microseconds>(deadline - Clock::now());
      if (left <= microseconds::zero() || !runOnce(left)) return false;
    }
    return true;
  }

 private:
  ServerConnection() : loop_(pa_mainloop_new()) {}

  pa_mainloop* loop_;
  pa_context* context_ = nullptr;
};

struct SinkSearch {
  std::string card;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string sink;
  bool deviceZero = false;
  bool done = false;
};

// PulseAudio writes USB ids as "1d5a", PipeWire as "0x1d5a".
bool hexPropertyIs(const pa_proplist* properties, const char* key, uint16_t expected) {
  const char* text = pa_proplist_gets(properties, key);
  if (!text || !*text) return false;
  char* end = nullptr;
  unsigned long value = std::strtoul(text, &end, 16);
  return *end == '\0' && value == expected;
}

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* search = static_cast<SinkSearch*>(userdata);
  if (eol != 0 || !info) {
    search->done = true;
    return;
  }
  const char* card = pa_proplist_gets(info->proplist, "alsa.card");
  if (!card || search->card != card || search->deviceZero) return;
  // The same number may be another card to the server than under our device root.
  if (!hexPropertyIs(info->proplist, "device.vendor.id", search->vendorId) ||
      !hexPropertyIs(info->proplist, "device.product.id", search->productId))
    return;
  const char* device = pa_proplist_gets(info->proplist, "alsa.device");
  bool deviceZero = device && std::string_view(device) == "0";
  if (!search->sink.empty() && !deviceZero) return;
  search->sink = info->name;
  search->deviceZero = deviceZero;
}

std::optional<std::string> cardSink(ServerConnection& c, int card, uint16_t vendorId, uint16_t productId,
                                    Clock::time_point deadline) {
  SinkSearch search;
  search.card = std::to_string(card);
  search.vendorId = vendorId;
  search.productId = productId;
  Operation op(pa_context_get_sink_info_list(c.context(), onSinkInfo, &search));
  if (!op || !c.runUntil([&] { return search.done; }, deadline) || search.sink.empty()) return std::nullopt;
  return search.sink;
}

// Integer PCM as a sound effect file carries it; the block align must be one frame.
std::optional<pa_sample_spec> sampleSpec(const PcmFormat& f) {
  if (f.formatTag != 1) return std::nullopt;
  pa_sample_spec spec{};
  switch (f.bitsPerSample) {
    case 8:
      spec.format = PA_SAMPLE_U8;
      break;
    case 16:
      spec.format = PA_SAMPLE_S16LE;
      break;
    case 24:
      spec.format = PA_SAMPLE_S24LE;
      break;
    case 32:
      spec.format = PA_SAMPLE_S32LE;
      break;
    default:
      return std::nullopt;
  }
  if (f.channels > PA_CHANNELS_MAX) return std::nullopt;
  spec.channels = static_cast<uint8_t>(f.channels);
  spec.rate = f.samplesPerSecond;
  if (!pa_sample_spec_valid(&spec) || pa_frame_size(&spec) != f.blockAlign) return std::nullopt;
  return spec;
}

struct StreamRelease {
  void operator()(pa_stream* s) const {
    pa_stream_disconnect(s);
    pa_stream_unref(s);
  }
};
using StreamPtr = std::unique_ptr<pa_stream, StreamRelease>;

// A playback stream on exactly this sink: the server may not move it elsewhere (to
// its default sink, say, when the card goes away); it ends the stream instead.
StreamPtr connectStream(ServerConnection& c, const std::string& sink, const pa_sample_spec& spec) {
  StreamPtr stream(pa_stream_new(c.context(), "sound effect", &spec, nullptr));
  if (!stream) return nullptr;
  pa_buffer_attr attr{};
  attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kTargetLatencyUs, &spec));
  auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_playback(stream.get(), sink.c_str(), &attr, flags, nullptr, nullptr) < 0) return nullptr;
  pa_stream_state_t state = PA_STREAM_CREATING;
  bool settled = c.runUntil(
      [&] {
        state = pa_stream_get_state(stream.get());
        return state != PA_STREAM_CREATING;
      },
      Clock::now() + kServerWait);
  return settled && state == PA_STREAM_READY ? std::move(stream) : nullptr;
}

void onSuccess(pa_stream*, int, void* userdata) { *static_cast<bool*>(userdata) = true; }

// A sound on a server stream. Its writer thread alone drives the connection: it feeds
// the stream a period at a time as the server asks for data, then waits for the drain;
// a stop wakes it, and it flushes what the server still holds before everything is freed.
class ServerPlayback final : public AudioPlayback {
 public:
  ServerPlayback(std::unique_ptr<ServerConnection> connection, StreamPtr stream, std::vector<uint8_t> data,
                 size_t frameBytes, size_t periodBytes)
      : connection_(std::move(connection)),
        stream_(std::move(stream)),
        data_(std::move(data)),
        frameBytes_(frameBytes),
        periodBytes_(periodBytes),
        writer_(startQuietThread([this] { run(); })) {}

  ~ServerPlayback() override {
    stop_ = true;
    connection_->wakeup();
    writer_.join();
  }

 private:
  void run() {
    if (writeAll()) drain();
    if (stop_) flush();
    // The sound is over either way; leaving now lets the sink go idle before the player
    // gets round to releasing this playback.
    connection_->close();
  }

  bool waitForServer() { return connection_->runOnce(kIdleWait, &stop_); }

  bool streamReady() const { return pa_stream_get_state(stream_.get()) == PA_STREAM_READY; }

  // True once every byte is with the server; false when stopped or the stream broke.
  bool writeAll() {
    size_t at = 0;
    while (at < data_.size()) {
      if (stop_ || !streamReady()) return false;
      size_t room = pa_stream_writable_size(stream_.get());
      if (room == static_cast<size_t>(-1)) return false;
      size_t n = std::min({room, periodBytes_, data_.size() - at});
      n -= n % frameBytes_;
      if (n == 0) {
        if (!waitForServer()) return false;
        continue;
      }
      if (pa_stream_write(stream_.get(), data_.data() + at, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return false;
      at += n;
    }
    return true;
  }

  void drain() {
    bool drained = false;
    Operation op(pa_stream_drain(stream_.get(), onSuccess, &drained));
    while (op && !drained && !stop_ && streamReady()) {
      if (!waitForServer()) return;
    }
  }

  void flush() {
    if (!streamReady()) return;
    bool flushed = false;
    Operation op(pa_stream_flush(stream_.get(), onSuccess, &flushed));
    if (op) connection_->runUntil([&] { return flushed || !op.running(); }, Clock::now() + kFlushWait);
  }

  std::unique_ptr<ServerConnection> connection_;
  StreamPtr stream_;
  std::vector<uint8_t> data_;
  size_t frameBytes_;
  size_t periodBytes_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

class ServerSinkDevice final : public AudioDevice {
 public:
  ServerSinkDevice(std::unique_ptr<ServerConnection> connection, std::string sink)
      : connection_(std::move(connection)), sink_(std::move(sink)) {}

  std::unique_ptr<AudioPlayback> play(const PcmFormat& f, std::span<const uint8_t> data) override {
    std::optional<pa_sample_spec> spec = sampleSpec(f);
    if (!spec) return nullptr;
    // The connection that found the sink plays the first sound; a later one reconnects.
    std::unique_ptr<ServerConnection> connection =
        connection_ ? std::move(connection_) : ServerConnection::open(Clock::now() + kServerWait);
    if (!connection) return nullptr;
    StreamPtr stream = connectStream(*connection, sink_, *spec);
    if (!stream) return nullptr;
    size_t frameBytes = f.blockAlign;
    size_t periodBytes = std::max<size_t>(1, spec->rate / kPeriodsPerSecond) * frameBytes;
    std::vector<uint8_t> pcm(data.begin(), data.end() - data.size() % frameBytes);
    return std::make_unique<ServerPlayback>(std::move(connection), std::move(stream), std::move(pcm), frameBytes,
                                            periodBytes);
  }

  std::string name() const override { return sink_; }

 private:
  std::unique_ptr<ServerConnection> connection_;
  std::string sink_;
};

}  // namespace

std::unique_ptr<AudioDevice> findServerSinkOfCard(int card, uint16_t vendorId, uint16_t productId) {
  Clock::time_point deadline = Clock::now() + kServerWait;
  std::unique_ptr<ServerConnection> connection = ServerConnection::open(deadline);
  if (!connection) return nullptr;
  std::optional<std::string> sink = cardSink(*connection, card, vendorId, productId, deadline);
  if (!sink) return nullptr;
  return std::make_unique<ServerSinkDevice>(std::move(connection), std::move(*sink));
}

}  // namespace vxt::platform
