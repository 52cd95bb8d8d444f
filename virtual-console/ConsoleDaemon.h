#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/UniqueFd.h"
#include "platform/fuse/HidrawNode.h"
#include "virtual-console/ConsoleTree.h"

namespace vxt::platform {
class DeviceFileSystem;
class EventLoop;
}  // namespace vxt::platform

namespace vxt::console {

class ConsoleAudio;
class ConsoleDsp;
class LiveSound;

struct KeyRecord {
  uint16_t virtualKey;
  bool down;
};

// The running virtual console: serves its device folder (the hidraw node), its audio
// function (to the ALSA plugins), its keystroke sink, and the commands of vxt-console on
// its control socket.
class ConsoleDaemon {
 public:
  explicit ConsoleDaemon(ConsoleTree tree);
  ~ConsoleDaemon();

  // *why tells what went wrong for the user. With `sound`, the console is heard
  // through the sound server (LiveSound).
  std::error_code start(bool plugged, std::string& why, bool sound = false);
  // Runs until a stop command; removes the device on the way out.
  void run();

 private:
  struct KeyConnection {
    platform::UniqueFd fd;
    std::chrono::steady_clock::time_point since;  // the keyboard appeared
  };

  std::string handleCommand(const std::vector<std::string>& args, bool& ok);
  std::error_code plug();
  void unplug();
  std::string sendReport(const std::vector<uint8_t>& report);
  std::string sendCode(uint32_t code);  // the report of a code of the button table
  std::string stateText(bool json) const;

  void acceptControl();
  void acceptKeys();
  void onKeysReadable(int fd);

  ConsoleTree tree_;
  std::unique_ptr<platform::EventLoop> loop_;
  std::unique_ptr<ConsoleDsp> dsp_;
  std::unique_ptr<platform::DeviceFileSystem> devices_;
  std::unique_ptr<platform::HidrawNode> hidraw_;
  std::unique_ptr<ConsoleAudio> audio_;
  std::unique_ptr<LiveSound> sound_;
  platform::UniqueFd control_, keysListener_;
  std::map<int, KeyConnection> keyConnections_;
  uint64_t lostKeys_ = 0;
  bool plugged_ = false;
  uint64_t reportsSent_ = 0;
  uint64_t outputReports_ = 0;
  std::vector<uint8_t> lastOutputReport_;  // as the device received it
  std::deque<KeyRecord> keys_;
};

}  // namespace vxt::console
