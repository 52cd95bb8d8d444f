// The console's playback device as an ALSA PCM: paced by a timer as the device's
// clock would pace it, its samples sent to the console, which grants the output
// to one stream at a time, as a card's PCM opens for one program at a time.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <poll.h>
#include <sys/timerfd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>

#include "alsa-plugin/PluginConfig.h"
#include "platform/sockets/PacketSocket.h"
#include "virtual-console/ConsoleAudioProtocol.h"

namespace {

using namespace vxt::console;
using vxt::platform::UniqueFd;

constexpr int kSendTimeoutMs = 1000;
// Samples per packet; the kData tag comes on top, so a full packet is 16385 bytes.
constexpr size_t kChunkBytes = 16 * 1024;

// ALSA holds a pointer to io, and io.private_data points back here, so a Stream must not move.
// closeStream deletes it once the PCM exists.
struct Stream {
  snd_pcm_ioplug_t io{};
  UniqueFd console;
  UniqueFd timer;
  timespec started{};
  bool running = false;
  // True between the kFormat packet that opens a sound and the kEnd that closes it. This is
  // separate from running, since samples may be written before the start.
  bool soundOpen = false;
  bool gone = false;
  uint64_t written = 0;  // frames handed to the console since the sound began
  // The position frozen by stop(), which played() reports while the stream is not running.
  uint64_t playedAtStop = 0;
};

Stream* streamOf(snd_pcm_ioplug_t* io) { return static_cast<Stream*>(io->private_data); }

// The first failed send marks the stream as gone for good: later sends return at once, start,
// pointer and prepare answer -ENODEV, and pollRevents reports POLLERR.
bool send(Stream* s, std::vector<uint8_t> packet) {
  if (s->gone) return false;
  if (vxt::platform::sendPacket(s->console.get(), packet, kSendTimeoutMs)) s->gone = true;
  return !s->gone;
}

// Frames the device has played: the time since the start at the stream's rate,
// never more than it was given.
uint64_t played(Stream* s) {
  if (!s->running) return s->playedAtStop;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond difference may be negative and still adds up: from 1.9 s to 2.1 s it is 1 - 0.8
  // = 0.2 s, or 9600 frames at 48000 Hz.
  double seconds = double(now.tv_sec - s->started.tv_sec) + double(now.tv_nsec - s->started.tv_nsec) / 1e9;
  auto frames = static_cast<uint64_t>(seconds * s->io.rate);
  // Without this limit the position would run past the samples supplied when a writer falls
  // behind.
  return std::min(frames, s->written);
}

void armTimer(Stream* s, bool on) {
  // A zeroed spec disarms the timer, which is what happens when on is false.
  itimerspec spec{};
  if (on) {
    // One tick per period: 1024 frames at 48000 Hz give about 21.3 ms. Long periods need the split
    // below, as tv_nsec must stay under one second: 12000 frames at 8000 Hz become 1 s and
    // 500000000 ns.
    long periodNs = static_cast<long>(1e9 * double(s->io.period_size) / s->io.rate);
    spec.it_interval = {periodNs / 1000000000, periodNs % 1000000000};
    spec.it_value = spec.it_interval;
  }
  ::timerfd_settime(s->timer.get(), 0, &spec, nullptr);
}

void endSound(Stream* s) {
  if (!s->soundOpen) return;
  s->soundOpen = false;
  // The last byte is 1 when the sound is cut short: with 4800 frames written and 4000 played it is
  // 1, and with all 4800 played it is 0.
  send(s, {audio::kEnd, static_cast<uint8_t>(played(s) < s->written ? 1 : 0)});
}

int start(snd_pcm_ioplug_t* io) {
  Stream* s = streamOf(io);
  if (s->gone) return -ENODEV;
  ::clock_gettime(CLOCK_MONOTONIC, &s->started);
  s->running = true;
  armTimer(s, true);
  return 0;
}

int stop(snd_pcm_ioplug_t* io) {
  Stream* s = streamOf(io);
  // Must come before running is cleared, because played() would otherwise return the old frozen
  // value. endSound then compares this new position with written.
  s->playedAtStop = played(s);
  s->running = false;
  armTimer(s, false);
  endSound(s);
  return 0;
}

snd_pcm_sframes_t pointer(snd_pcm_ioplug_t* io) {
  Stream* s = streamOf(io);
  if (s->gone) return -ENODEV;
  // ALSA wants the position inside the ring buffer: 5000 frames played with a buffer of 4096 give
  // 904.
  return static_cast<snd_pcm_sframes_t>(played(s) % io->buffer_size);
}

snd_pcm_sframes_t transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                           snd_pcm_uframes_t size) {
  Stream* s = streamOf(io);
  // The format goes out with the first samples and not from prepare(), so a stream that is
  // prepared but never written opens no sound at the console.
  if (!s->soundOpen) {
    std::vector<uint8_t> format{audio::kFormat};
    audio::put32(format, static_cast<uint32_t>(io->format));
    audio::put32(format, io->channels);
    audio::put32(format, io->rate);
    if (!send(s, format)) return -ENODEV;
    s->soundOpen = true;
  }
  size_t frameBytes = static_cast<size_t>(snd_pcm_format_size(io->format, io->channels));
  // ALSA gives first and step in bits. For 16-bit stereo the step is 32, so an offset of 100
  // frames is 400 bytes. Reading areas[0] alone is enough because setConstraints admits only
  // interleaved access.
  const auto* data = static_cast<const uint8_t*>(areas[0].addr) + (areas[0].first + offset * areas[0].step) / 8;
  size_t bytes = size * frameBytes;
  // 40000 bytes leave as packets of 16384, 16384 and 7232 bytes of samples.
  for (size_t at = 0; at < bytes; at += kChunkBytes) {
    std::vector<uint8_t> packet{audio::kData};
    packet.insert(packet.end(), data + at, data + std::min(bytes, at + kChunkBytes));
    if (!send(s, std::move(packet))) return -ENODEV;
  }
  // Counted only after every packet has gone out, so a failed transfer does not move the limit in
  // played().
  s->written += size;
  return static_cast<snd_pcm_sframes_t>(size);
}

int prepare(snd_pcm_ioplug_t* io) {
  Stream* s = streamOf(io);
  if (s->gone) return -ENODEV;
  // Has to precede the resets below, as it compares the played position with written to tell
  // whether the sound was cut short.
  endSound(s);
  s->running = false;
  s->written = s->playedAtStop = 0;
  armTimer(s, false);
  return 0;
}

// The timer's ticks are the device's periods: each wakes a writer to look again.
int pollRevents(snd_pcm_ioplug_t* io, struct pollfd* fds, unsigned int count, unsigned short* revents) {
  Stream* s = streamOf(io);
  uint64_t ticks = 0;
  // Reading the expiry count makes the timer unreadable until its next tick; otherwise poll would
  // return at once each time. The descriptor does not block, so a missing tick does no harm.
  if (count > 0 && (fds[0].revents & POLLIN)) (void)!::read(s->timer.get(), &ticks, sizeof ticks);
  *revents = s->gone ? POLLERR : POLLOUT;
  return 0;
}

int closeStream(snd_pcm_ioplug_t* io) {
  Stream* s = streamOf(io);
  if (s->running) stop(io);
  // Covers samples written but never started; after a stop() the sound is already closed and this
  // does nothing.
  endSound(s);
  delete s;
  return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
  snd_pcm_ioplug_callback_t c{};
  c.start = start;
  c.stop = stop;
  c.pointer = pointer;
  c.transfer = transfer;
  c.prepare = prepare;
  c.poll_revents = pollRevents;
  c.close = closeStream;
  return c;
}();

// The formats, channel counts and rates of the console's streaming interface.
int setConstraints(snd_pcm_ioplug_t* io) {
  // transfer() depends on this list being interleaved only. The counts passed below must match the
  // lengths of the arrays.
  static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_MMAP_INTERLEAVED};
  static const unsigned int formats[] = {SND_PCM_FORMAT_U8, SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_S24_3LE,
                                         SND_PCM_FORMAT_S32_LE};
  int err = 0;
  if ((err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 2, access)) < 0 ||
      (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 4, formats)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 48000)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 128, 64 * 1024)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 32)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 256, 1024 * 1024)) < 0)
    return err;
  return 0;
}

// Granted, or -EBUSY while another stream holds the output.
int claimOutput(Stream* s) {
  std::error_code ec;
  // The console speaks first: its one-byte verdict follows the connection without a request.
  std::vector<uint8_t> reply = vxt::platform::receivePacket(s->console.get(), 16, kSendTimeoutMs, ec);
  if (ec || reply.size() != 1) return -ENODEV;
  return reply[0] == audio::kGranted ? 0 : reply[0] == audio::kBusy ? -EBUSY : -ENODEV;
}

int openStream(snd_pcm_t** pcm, const char* name, snd_config_t* conf, snd_pcm_stream_t direction, int mode) {
  if (direction != SND_PCM_STREAM_PLAYBACK) return -ENOENT;  // the console records through no PCM here
  vxt::alsa::PluginConfig config;
  if (int err = vxt::alsa::readPluginConfig(conf, config); err < 0) return err;
  auto s = std::make_unique<Stream>();
  if (int err = vxt::alsa::connectToConsole(config.socket, s->console); err < 0) return err;
  // Claimed before any PCM exists, so a busy output fails the open itself. On this and the other
  // early returns, dropping the Stream lets go of the connection.
  if (int err = claimOutput(s.get()); err < 0) return err;
  s->timer = UniqueFd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!s->timer) return -errno;
  snd_pcm_ioplug_t& io = s->io;
  io.version = SND_PCM_IOPLUG_VERSION;
  io.name = "Velmora Voxtrel playback";
  io.mmap_rw = 0;
  // ALSA polls the timer for input, while the program waits for room to write; pollRevents
  // translates between the two.
  io.poll_fd = s->timer.get();
  io.poll_events = POLLIN;
  io.callback = &kCallbacks;
  io.private_data = s.get();
  if (int err = snd_pcm_ioplug_create(&io, name, direction, mode); err < 0) return err;
  if (int err = setConstraints(&io); err < 0) {
    snd_pcm_ioplug_delete(&io);  // closes the stream, which frees it
    // closeStream has already deleted the Stream, so the unique_ptr must give it up or it would be
    // freed twice.
    s.release();
    return err;
  }
  *pcm = io.pcm;
  s.release();
  return 0;
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) SND_PCM_PLUGIN_DEFINE_FUNC(vxtconsole) {
  (void)root;
  return openStream(pcmp, name, conf, stream, mode);
}
__attribute__((visibility("default"))) SND_PCM_PLUGIN_SYMBOL(vxtconsole);
}
