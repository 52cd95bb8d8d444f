#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/UniqueFd.h"
#include "platform/windows/ListeningSocket.h"

namespace vxt::platform {
class EventLoop;
}

namespace vxt::console {

class SoundTap;

// What the console's output heard of one sound.
struct PlayRecord {
  platform::PcmFormat format;
  uint64_t receivedBytes = 0;
  uint32_t checksum = 0;  // CRC-32 of the samples
  bool cutOff = false;    // stopped before everything it was given had played
  std::chrono::system_clock::time_point started, ended;
};

// The console's USB audio function as its ALSA plugins reach it: the element
// values, which every control connection may read and change and whose changes
// are sent to every watching connection, and the playback output, granted to one
// stream at a time, which records each sound played.
class ConsoleAudio {
 public:
  ConsoleAudio(std::filesystem::path ctlSocket, std::filesystem::path pcmSocket, platform::EventLoop& loop);
  ~ConsoleAudio();
  ConsoleAudio(const ConsoleAudio&) = delete;
  ConsoleAudio& operator=(const ConsoleAudio&) = delete;

  // Plugging in starts from the power-up values; unplugging drops every connection.
  std::error_code plug();
  void unplug();

  const std::vector<std::vector<long>>& values() const { return values_; }
  // Hands the mixer's values and the samples played to `tap` (null: to no one).
  void setTap(SoundTap* tap);
  const std::deque<PlayRecord>& plays() const { return plays_; }

 private:
  struct Control {
    platform::UniqueFd fd;
    bool watching = false;
  };
  struct Playback {
    platform::UniqueFd fd;
    std::optional<PlayRecord> play;
  };

  void addControl(platform::UniqueFd fd);
  void onControlReadable(int fd);
  std::vector<uint8_t> answer(const std::vector<uint8_t>& request);
  void broadcastChange(size_t element);
  void offerPlayback(platform::UniqueFd fd);
  // Handles one waiting packet; false when none was waiting or the connection ended.
  bool onPlaybackReadable(int fd);
  void startSound(Playback& p, const std::vector<uint8_t>& packet);
  void endSound(Playback& p, bool cutOff);
  void dropPlayback(int fd);

  std::filesystem::path ctlSocket_, pcmSocket_;
  platform::EventLoop& loop_;
  std::unique_ptr<platform::ListeningSocket> ctlListener_, pcmListener_;
  std::map<int, Control> controls_;
  std::map<int, Playback> playbacks_;
  std::vector<std::vector<long>> values_;
  std::deque<PlayRecord> plays_;
  SoundTap* tap_ = nullptr;
};

}  // namespace vxt::console
