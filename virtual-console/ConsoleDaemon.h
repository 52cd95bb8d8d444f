#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"
#include "virtual-console/ConsoleTree.h"

namespace vxt::platform {
class EventLoop;
}

namespace vxt::console {

class ConsoleAudio;
class ConsoleDsp;

struct KeyRecord {
  uint16_t virtualKey;
  bool down;
};

// The running virtual console: serves its HID node, its audio function (to the
// ALSA plugins), its keystroke sink, and the commands of vxt-console on its control socket.
class ConsoleDaemon {
 public:
  explicit ConsoleDaemon(ConsoleTree tree);
  ~ConsoleDaemon();

  std::error_code start(bool plugged);
  // Runs until a stop command; removes the device on the way out.
  void run();

 private:
  std::string handleCommand(const std::vector<std::string>& args, bool& ok);
  std::error_code plug();
  void unplug();
  std::string sendReport(const std::vector<uint8_t>& report);
  std::string stateText(bool json) const;

  void acceptControl();
  void acceptHid();
  void onHidReadable(int fd);
  void acceptKeys();
  void onKeysReadable(int fd);
  void dropConnection(std::map<int, platform::UniqueFd>& set, int fd);

  ConsoleTree tree_;
  std::unique_ptr<platform::EventLoop> loop_;
  std::unique_ptr<ConsoleDsp> dsp_;
  std::unique_ptr<ConsoleAudio> audio_;
  platform::UniqueFd control_, hidListener_, keysListener_;
  std::map<int, platform::UniqueFd> hidConnections_, keyConnections_;
  bool plugged_ = false;
  uint64_t reportsSent_ = 0;
  uint64_t outputReports_ = 0;
  std::vector<uint8_t> lastOutputReport_;
  std::deque<KeyRecord> keys_;
};

}  // namespace vxt::console
