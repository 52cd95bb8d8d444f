#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <system_error>

#include "platform/HidReportDescriptor.h"
#include "platform/HidrawEnumeration.h"
#include "platform/UniqueFd.h"

namespace vxt::platform {

// An open hidraw interface. Reports go in and out in the Windows form, report id in
// byte 0 (0 for a device without report ids):
// - a hidraw node omits the id byte of such a device, so reads add it and writes drop it;
// - a node that is a Unix SOCK_SEQPACKET socket (the virtual console) carries one report
//   per packet in the Windows form both ways, id byte included; its peer must be the same
//   user (or root).
// read and write may run on two threads at once; stop() may be called from any thread.
class HidrawDevice {
 public:
  // Opens the node (O_RDWR, non-blocking) or connects to it, retrying for a short while
  // when it is missing or not yet accessible: udev sets permissions a moment after the
  // device appears. Capabilities come from the interface's report descriptor.
  static std::unique_ptr<HidrawDevice> open(const HidInterface& interface, std::error_code& ec);

  ~HidrawDevice() = default;
  HidrawDevice(const HidrawDevice&) = delete;
  HidrawDevice& operator=(const HidrawDevice&) = delete;

  const HidCaps& caps() const { return caps_; }

  // Reads one input report into buffer (a longer report is cut to its size) and returns
  // its length. Waits at most timeout (negative: no limit). Errors: errc::timed_out,
  // errc::operation_canceled after stop(), errc::no_such_device when the device is gone.
  std::size_t read(std::span<uint8_t> buffer, std::chrono::milliseconds timeout, std::error_code& ec);

  // Sends one output report, waiting at most timeout for the device to take it; the same
  // errors as read, HidError::BadReportId for a non-zero id on a device without ids.
  std::error_code write(std::span<const uint8_t> report, std::chrono::milliseconds timeout);

  // Wakes every blocked read and write and makes later ones fail at once.
  void stop();

 private:
  HidrawDevice(UniqueFd fd, UniqueFd wake, bool isSocket, const HidCaps& caps);
  // Polls the device for `events` and the stop descriptor until the deadline.
  std::error_code waitFor(short events, std::chrono::steady_clock::time_point deadline, short& revents);

  UniqueFd fd_;
  UniqueFd wake_;  // eventfd, readable once stop() was called
  bool isSocket_;
  HidCaps caps_;
};

}  // namespace vxt::platform
