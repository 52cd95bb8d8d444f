#include "virtual-console/ConsoleAudio.h"

#include <zlib.h>

#include "platform/audio/PcmFormat.h"
#include "platform/events/EventLoop.h"
#include "platform/sockets/PacketSocket.h"
#include "virtual-console/ConsoleAudioElements.h"
#include "virtual-console/ConsoleAudioProtocol.h"
#include "virtual-console/sound/SoundTap.h"

namespace vxt::console {

namespace {

constexpr size_t kMaxPacket = 64 * 1024;
constexpr size_t kKeptPlays = 16;
constexpr int kReplyTimeoutMs = 1000;

std::vector<uint8_t> failed(int error) {
  std::vector<uint8_t> reply{audio::kFailed};
  audio::put32(reply, static_cast<uint32_t>(-error));
  return reply;
}

}  // namespace

ConsoleAudio::ConsoleAudio(std::filesystem::path ctlSocket, std::filesystem::path pcmSocket, platform::EventLoop& loop)
    : ctlSocket_(std::move(ctlSocket)), pcmSocket_(std::move(pcmSocket)), loop_(loop) {}

ConsoleAudio::~ConsoleAudio() { unplug(); }

void ConsoleAudio::setTap(SoundTap* tap) {
  tap_ = tap;
  if (tap_) tap_->mixerChanged(values_);
}

std::error_code ConsoleAudio::plug() {
  std::error_code ec;
  values_ = consoleAudioPowerUpValues();
  if (tap_) tap_->mixerChanged(values_);
  if (!(ctlListener_ = platform::ListeningSocket::listenAt(ctlSocket_, ec))) return ec;
  if (!(pcmListener_ = platform::ListeningSocket::listenAt(pcmSocket_, ec))) return ec;
  if ((ec = loop_.watchListener(*ctlListener_,
                                [this](platform::ListeningSocket::Accepted c) { addControl(std::move(c.fd)); })))
    return ec;
  return loop_.watchListener(*pcmListener_,
                             [this](platform::ListeningSocket::Accepted c) { offerPlayback(std::move(c.fd)); });
}

void ConsoleAudio::unplug() {
  for (auto& [fd, c] : controls_) loop_.unwatch(fd);
  controls_.clear();
  while (!playbacks_.empty()) dropPlayback(playbacks_.begin()->first);
  for (std::unique_ptr<platform::ListeningSocket>* listener : {&ctlListener_, &pcmListener_}) {
    if (*listener) loop_.unwatchListener(**listener);
    listener->reset();
  }
  std::error_code ec;
  std::filesystem::remove(ctlSocket_, ec);
  std::filesystem::remove(pcmSocket_, ec);
}

void ConsoleAudio::addControl(platform::UniqueFd conn) {
  int fd = conn.get();
  loop_.watch(fd, [this, fd] { onControlReadable(fd); });
  controls_.emplace(fd, Control{std::move(conn), false});
}

void ConsoleAudio::onControlReadable(int fd) {
  auto it = controls_.find(fd);
  if (it == controls_.end()) return;
  std::error_code ec;
  std::vector<uint8_t> request = platform::receivePacket(fd, kMaxPacket, 0, ec);
  // Nothing was waiting, which is not the end of the connection.
  if (ec == std::errc::timed_out) return;
  // A closed peer reads as an empty packet on this kind of socket.
  if (ec || request.empty()) {
    loop_.unwatch(fd);
    controls_.erase(it);
    return;
  }
  // Watch gets no reply: the next packet this connection receives without asking is a change.
  if (request.size() == 1 && request[0] == audio::kWatch) {
    it->second.watching = true;
    return;
  }
  platform::sendPacket(fd, answer(request), kReplyTimeoutMs);
}

std::vector<uint8_t> ConsoleAudio::answer(const std::vector<uint8_t>& request) {
  const auto& elements = consoleAudioElements();
  if (request.size() < 2 || request[1] >= elements.size()) return failed(-EINVAL);
  size_t index = request[1];
  const AudioElement& e = elements[index];
  std::vector<long>& current = values_[index];
  if (request[0] == audio::kGet && request.size() == 2) {
    std::vector<uint8_t> reply{audio::kValues};
    for (long v : current) audio::put32(reply, static_cast<uint32_t>(v));
    return reply;
  }
  if (request[0] != audio::kSet || request.size() != 2 + 4 * e.channels) return failed(-EINVAL);
  std::vector<long> next;
  for (uint32_t ch = 0; ch < e.channels; ++ch) {
    long v = static_cast<int32_t>(audio::get32(request, 2 + 4 * ch));
    if (!elementValueIsValid(e, v)) return failed(-EINVAL);
    next.push_back(v);
  }
  bool changed = next != current;
  current = std::move(next);
  // As the kernel does, only a change is announced.
  if (changed) broadcastChange(index);
  if (changed && tap_) tap_->mixerChanged(values_);
  return {audio::kDone, static_cast<uint8_t>(changed ? 1 : 0)};
}

// Sends with no waiting time and ignores the result, so that a watcher which does not read cannot
// hold up the loop.
void ConsoleAudio::broadcastChange(size_t element) {
  std::vector<uint8_t> event{audio::kChanged, static_cast<uint8_t>(element)};
  for (auto& [fd, c] : controls_)
    if (c.watching) platform::sendPacket(fd, event, 0);
}

void ConsoleAudio::offerPlayback(platform::UniqueFd conn) {
  // A stream that just closed may not have been seen yet: its end comes first, so
  // that the output is free again for the one that follows it.
  for (auto it = playbacks_.begin(); it != playbacks_.end();) {
    int fd = (it++)->first;
    while (onPlaybackReadable(fd)) {
    }
  }
  if (!playbacks_.empty()) {
    platform::sendPacket(conn.get(), std::vector<uint8_t>{audio::kBusy}, kReplyTimeoutMs);
    return;
  }
  if (platform::sendPacket(conn.get(), std::vector<uint8_t>{audio::kGranted}, kReplyTimeoutMs)) return;
  int fd = conn.get();
  loop_.watch(fd, [this, fd] { onPlaybackReadable(fd); });
  playbacks_.emplace(fd, Playback{std::move(conn), std::nullopt});
}

bool ConsoleAudio::onPlaybackReadable(int fd) {
  auto it = playbacks_.find(fd);
  if (it == playbacks_.end()) return false;
  Playback& p = it->second;
  std::error_code ec;
  std::vector<uint8_t> packet = platform::receivePacket(fd, kMaxPacket + 1, 0, ec);
  if (ec == std::errc::timed_out) return false;
  if (ec || packet.empty()) {
    dropPlayback(fd);
    return false;
  }
  switch (packet[0]) {
    case audio::kFormat:
      startSound(p, packet);
      break;
    case audio::kData:
      if (p.play) {
        p.play->receivedBytes += packet.size() - 1;
        p.play->checksum =
            static_cast<uint32_t>(crc32(p.play->checksum, packet.data() + 1, static_cast<uInt>(packet.size() - 1)));
        if (tap_) tap_->played(p.play->format, std::span(packet).subspan(1));
      }
      break;
    case audio::kEnd:
      endSound(p, packet.size() == 2 && packet[1] != 0);
      break;
  }
  return true;
}

void ConsoleAudio::startSound(Playback& p, const std::vector<uint8_t>& packet) {
  endSound(p, true);
  if (packet.size() != 13) return;
  std::optional<uint16_t> bits = platform::pcmFormatBits(audio::get32(packet, 1));
  uint32_t channels = audio::get32(packet, 5);
  if (!bits || channels == 0 || channels > 8) return;
  PlayRecord r;
  r.format.channels = static_cast<uint16_t>(channels);
  r.format.samplesPerSecond = audio::get32(packet, 9);
  r.format.bitsPerSample = *bits;
  r.format.blockAlign = static_cast<uint16_t>(*bits / 8 * channels);
  r.format.averageBytesPerSecond = r.format.blockAlign * r.format.samplesPerSecond;
  r.checksum = static_cast<uint32_t>(crc32(0, nullptr, 0));
  r.started = std::chrono::system_clock::now();
  p.play = r;
}

void ConsoleAudio::endSound(Playback& p, bool cutOff) {
  // Lets callers end a sound without checking that one is open, and keeps a sound from being
  // recorded twice.
  if (!p.play) return;
  p.play->cutOff = cutOff;
  p.play->ended = std::chrono::system_clock::now();
  plays_.push_back(*p.play);
  if (plays_.size() > kKeptPlays) plays_.pop_front();
  p.play.reset();
}

// A stream that ends without saying so was cut off.
void ConsoleAudio::dropPlayback(int fd) {
  auto it = playbacks_.find(fd);
  if (it == playbacks_.end()) return;
  endSound(it->second, true);
  loop_.unwatch(fd);
  playbacks_.erase(it);
}

}  // namespace vxt::console
