#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "api/vxtapi.h"
#include "platform/hid/HidrawDevice.h"
#include "platform/hid/HidrawEnumeration.h"

namespace vxt::api {

// The console's HID interface in the device-owning process: the search, the read
// side with its input thread, and the write side that sends output reports.
class HidDevice {
 public:
  HidDevice() = default;
  ~HidDevice() { closeAll(); }
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  // The first interface whose ids match under the masks; with wantPath it is kept
  // as the device path for open.
  bool find(uint16_t vendorId, uint16_t productId, uint16_t vendorMask, uint16_t productMask, bool wantPath);
  // Opens the read side, starts the input thread, prepares the write side and sends
  // the start report; true when the device took it.
  bool open(uint16_t vendorId, uint16_t productId, uint16_t vendorMask, uint16_t productMask);
  // Ends the input thread at once; no report is posted after it returns.
  void closeAll();
  // One output report of the device's output length, taken within 100 ms.
  bool writeReport(std::span<const uint8_t> report);

  void setNotifyWindow(VXTHWND window) { notifyWindow_.store(window); }
  bool isOpen() const { return read_ != nullptr; }
  // The open device went away under the input thread (its node vanished) without a
  // removal being noticed, as when it came back at once.
  bool vanished() const { return vanished_.load(); }
  uint32_t outputReportLength() const { return outputReportLength_; }

 private:
  bool accessible(const platform::HidInterface& candidate);
  void inputThread();
  void closeReadSide();
  void closeWriteSide();
  void waitUntilStopped();
  // Waits a moment after a failed read; true when closeAll came meanwhile.
  bool pauseUnlessStopped();

  std::atomic<VXTHWND> notifyWindow_{0};
  std::optional<platform::HidInterface> devicePath_;
  std::atomic<bool> running_{false};
  std::atomic<bool> vanished_{false};
  std::unique_ptr<platform::HidrawDevice> read_;
  std::unique_ptr<platform::HidrawDevice> write_;
  uint32_t inputReportLength_ = 0;
  std::thread readThread_;
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  uint32_t outputReportLength_ = 0;
  uint16_t vendorId_ = 0;
  uint16_t productId_ = 0;
};

}  // namespace vxt::api
