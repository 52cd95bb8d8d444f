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
#include "platform/windows/ListeningSocket.h"
#include "virtual-console/ConsoleTree.h"

namespace vxt::platform {
class DeviceFileSystem;
class EventLoop;
class HidGadget;
}  // namespace vxt::platform

namespace vxt::console {

class ConsoleAudio;
class ConsoleDsp;
class ConsoleGadget;
class LiveSound;

// How the console reaches programs: its own device folder, keystroke sink and sound card,
// or its HID interface as a real USB device through the kernel's gadget framework on a
// USB device controller, whose host side (usbhid) then makes the hidraw node; or the
// whole device, its audio control function beside the HID interface, served through the
// gadget file system, whose host side also makes the sound card (snd-usb-audio).
enum class ConsoleForm { Virtual, UsbHid, UsbGadgetFs };

struct KeyRecord {
  uint16_t virtualKey;
  bool down;
};

// The running virtual console: serves its device folder (the hidraw node), its audio
// function (to the ALSA plugins), its keystroke sink, and the commands of vxt-console on
// its control socket. In the USB form it serves the control socket and the USB gadget
// (on `controller`, else the first one there is) instead of the folder, the sink and the
// audio function.
class ConsoleDaemon {
 public:
  explicit ConsoleDaemon(ConsoleTree tree, ConsoleForm form = ConsoleForm::Virtual, std::string controller = {});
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
  std::error_code plug(std::string& why);
  std::error_code plugGadget(std::string& why);
  void unplug();
  std::error_code startVirtual(std::string& why);
  std::string sendReport(const std::vector<uint8_t>& report, bool& ok);
  std::string sendCode(uint32_t code, bool& ok);  // the report of a code of the button table
  void onOutputReport(const std::vector<uint8_t>& wire);
  void readGadgetOutput();
  std::string stateText(bool json) const;

  void serveControl(int fd);
  void addKeyboard(platform::UniqueFd fd);
  void onKeysReadable(int fd);

  ConsoleTree tree_;
  ConsoleForm form_;
  std::string controller_;
  std::unique_ptr<platform::EventLoop> loop_;
  std::unique_ptr<ConsoleDsp> dsp_;
  std::unique_ptr<platform::DeviceFileSystem> devices_;
  std::unique_ptr<platform::HidrawNode> hidraw_;
  std::unique_ptr<ConsoleAudio> audio_;
  std::unique_ptr<platform::ListeningSocket> control_, keysListener_;
  std::unique_ptr<platform::HidGadget> gadget_;
  std::unique_ptr<ConsoleGadget> wholeDevice_;
  std::unique_ptr<LiveSound> sound_;
  std::map<int, KeyConnection> keyConnections_;
  uint64_t lostKeys_ = 0;
  bool plugged_ = false;
  uint64_t reportsSent_ = 0;
  uint64_t outputReports_ = 0;
  std::vector<uint8_t> lastOutputReport_;  // as the device received it
  std::deque<KeyRecord> keys_;
};

}  // namespace vxt::console
