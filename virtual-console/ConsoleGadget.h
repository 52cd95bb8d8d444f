#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/usb/GadgetFs.h"
#include "virtual-console/ConsoleUsbControls.h"

namespace vxt::console {

// Where the gadget file system is mounted, as its documentation has it.
inline constexpr const char* kGadgetFsDir = "/dev/gadget";

// The console as a real USB device through the kernel's gadget file system: the whole
// device (ConsoleUsbDescriptors), its control requests answered on a thread of its own,
// the mixer's from the console's element values, and its input reports sent on the HID
// interface's interrupt endpoint by a writer thread, since each write waits for the host.
class ConsoleGadget {
 public:
  struct State {
    bool configured = false;  // the host chose the configuration: the interfaces are up
    uint64_t outputReports = 0;
    std::vector<uint8_t> lastOutputReport;  // as the host sent it
    uint64_t inputReportsSent = 0, inputReportsDropped = 0;
    uint64_t lostWrites = 0;  // control writes whose data the host's next request overtook
    std::vector<std::vector<long>> values;
  };

  // Binds the device to the gadget file system at `dir`; null with *why when it cannot.
  static std::unique_ptr<ConsoleGadget> open(const std::filesystem::path& dir, std::string& why);
  // Why the gadget file system cannot be had here, or "".
  static std::string unavailableReason(const std::filesystem::path& dir);
  ~ConsoleGadget();
  ConsoleGadget(const ConsoleGadget&) = delete;
  ConsoleGadget& operator=(const ConsoleGadget&) = delete;

  // Queues one input report (without a report number) for the host; false when it
  // was dropped: the host has not configured the device, or has read none of the last.
  bool sendInputReport(std::vector<uint8_t> report);
  State state() const;

 private:
  explicit ConsoleGadget(std::unique_ptr<platform::GadgetFsDevice> device);
  void serveControl();
  void onSetup(const platform::UsbSetup& s);
  void onStandard(const platform::UsbSetup& s);
  void onHid(const platform::UsbSetup& s);
  void onAudio(const platform::UsbSetup& s);
  void answer(const platform::UsbSetup& s, const std::optional<std::vector<uint8_t>>& data);
  void configure(bool on);
  void writeReports();

  std::unique_ptr<platform::GadgetFsDevice> device_;
  mutable std::mutex mutex_;
  std::condition_variable reportsChanged_;
  ConsoleUsbControls controls_;
  std::shared_ptr<platform::GadgetEndpoint> hidEndpoint_;
  std::deque<std::vector<uint8_t>> reports_;
  State counts_;
  bool stopping_ = false;
  std::thread control_, writer_;
};

}  // namespace vxt::console
