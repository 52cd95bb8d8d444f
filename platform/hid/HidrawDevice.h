#pragma once
#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/UniqueFd.h"
#include "platform/hid/HidReportDescriptor.h"
#include "platform/hid/HidrawEnumeration.h"

namespace vxt::platform {

// An open hidraw interface. Reports go in and out in the Windows form, report id in
// byte 0 (0 for a device without report ids). The kernel takes writes in that form too,
// but omits the id byte on reads for a device without report ids: reads add it.
//
// A write is made on the device's own writer thread, as a hidraw write may block in the
// kernel until the device took the report; the caller waits only for its time-out.
// One read at a time, which may run beside a write on another thread; stop() may be
// called from any thread.
//
// A read without a time-out, on a thread that takes wakeSignal() (startQuietThread with
// it), blocks in the kernel's read alone: one request to a FUSE node where a poll and then
// a read cost two. stop() ends it by sending that thread the signal, which the kernel turns
// into EINTR (a FUSE node into an interrupt that it answers with EINTR). On any other
// thread a read waits in poll, beside the stop descriptor.
class HidrawDevice {
 public:
  // Opens the node (O_RDWR, non-blocking), retrying for a short while when it is missing
  // or not yet accessible: udev sets permissions a moment after the device appears.
  // Capabilities come from the interface's report descriptor.
  static std::unique_ptr<HidrawDevice> open(const HidInterface& interface, std::error_code& ec);
  // Whether the node can be opened for reading and writing now (one attempt).
  static std::error_code probe(const HidInterface& interface);

  // Waits for a write still in the kernel.
  ~HidrawDevice();
  HidrawDevice(const HidrawDevice&) = delete;
  HidrawDevice& operator=(const HidrawDevice&) = delete;

  const HidCaps& caps() const { return caps_; }

  // Reads one input report into buffer (a longer report is cut to its size) and returns
  // its length. Waits at most timeout (negative: no limit). Errors: errc::timed_out,
  // errc::operation_canceled after stop(), errc::no_such_device when the device is gone,
  // any other error of the read when it is not.
  std::size_t read(std::span<uint8_t> buffer, std::chrono::milliseconds timeout, std::error_code& ec);

  // Sends one output report, waiting at most timeout for the device to take it; the same
  // errors as read, HidError::BadReportId for a non-zero id on a device without ids,
  // errc::device_or_resource_busy while an earlier write that timed out is still pending.
  std::error_code write(std::span<const uint8_t> report, std::chrono::milliseconds timeout);

  // Wakes every blocked read and write and makes later ones fail at once; returns when
  // no read is left in the kernel.
  void stop();

  // The signal that ends a blocking read: a real-time signal whose handler does nothing,
  // installed without SA_RESTART at the first blocking read.
  static int wakeSignal();

 private:
  HidrawDevice(UniqueFd fd, UniqueFd wake, const HidCaps& caps);
  // A read that blocks in the kernel until a report, the device's end or stop().
  std::size_t readBlocking(std::span<uint8_t> into, std::error_code& ec);
  std::size_t readPolled(std::span<uint8_t> into, std::chrono::milliseconds timeout, std::error_code& ec);
  // Polls the device for `events` and the stop descriptor until the deadline.
  std::error_code waitFor(short events, std::chrono::steady_clock::time_point deadline, short& revents);
  // What a failed read or write means: a vanished device, or the error itself.
  std::error_code failure(int error);
  void writerThread();
  std::error_code writeNow(const std::vector<uint8_t>& report);

  UniqueFd fd_;
  UniqueFd wake_;  // eventfd, readable once stop() was called
  HidCaps caps_;

  // The thread blocked in the kernel's read, for stop() to signal.
  std::mutex readerMutex_;
  std::condition_variable readerLeft_;
  std::atomic<bool> stopped_{false};
  bool blocking_ = false;  // the descriptor is in blocking mode
  bool readerInKernel_ = false;
  pthread_t reader_{};

  std::mutex writeMutex_;
  std::condition_variable writeChanged_;
  std::optional<std::vector<uint8_t>> job_;
  bool writing_ = false;
  bool quitting_ = false;
  std::error_code written_;
  std::thread writer_;
};

}  // namespace vxt::platform
