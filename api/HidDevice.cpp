#include "api/HidDevice.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "api/EventWindowMessages.h"
#include "api/Notifications.h"
#include "api/ReportProtocol.h"
#include "platform/core/DeviceRoot.h"
#include "platform/core/QuietThread.h"
#include "platform/core/SystemLog.h"

namespace vxt::api {

namespace {
constexpr auto kWriteWait = std::chrono::milliseconds(100);
// After a failed read, before the next: a lasting error must not flood the event window.
constexpr auto kReadErrorPause = std::chrono::milliseconds(10);
}  // namespace

bool HidDevice::find(uint16_t vendorId, uint16_t productId, uint16_t vendorMask, uint16_t productMask, bool wantPath) {
  std::error_code ec;
  for (const platform::HidInterface& candidate : platform::enumerateHidInterfaces(platform::deviceRoot(), ec)) {
    std::optional<platform::HidAttributes> ids = platform::readHidAttributes(candidate, ec);
    if (!ids || (ids->vendorId & vendorMask) != (vendorId & vendorMask) ||
        (ids->productId & productMask) != (productId & productMask) || !accessible(candidate))
      continue;
    if (wantPath) devicePath_ = candidate;
    vendorId_ = vendorId;
    productId_ = productId;
    return true;
  }
  return false;
}

// A node that cannot be opened does not match. The usual reason is permissions that udev
// has not set yet, or rules installed after the device came: the next device change (a
// udev change event, the node's attributes) searches again.
bool HidDevice::accessible(const platform::HidInterface& candidate) {
  const std::error_code ec = platform::HidrawDevice::probe(candidate);
  if (!ec) {
    platform::clearUserProblem(platform::UserProblem::DeviceNodeAccess);
    return true;
  }
  platform::logUserProblemOnce(platform::UserProblem::DeviceNodeAccess,
                               "the console's HID node " + candidate.node.string() + " cannot be opened (" +
                                   ec.message() +
                                   "); it is used as soon as this changes (install the package's "
                                   "udev rules, then 'sudo udevadm trigger'; check with getfacl)");
  return false;
}

bool HidDevice::open(uint16_t vendorId, uint16_t productId, uint16_t vendorMask, uint16_t productMask) {
  closeAll();
  if (!find(vendorId, productId, vendorMask, productMask, true)) return false;

  std::error_code ec;
  read_ = platform::HidrawDevice::open(*devicePath_, ec);
  inputReportLength_ = read_ ? read_->caps().inputReportByteLength : 0;
  if (!read_ || inputReportLength_ == 0) {
    closeAll();
    return false;
  }
  running_ = true;
  // The thread takes the signal that ends its blocking read, and no other.
  readThread_ = platform::startQuietThread([this] { inputThread(); }, platform::HidrawDevice::wakeSignal());

  // The write side has a descriptor of its own, kept open while the device is: a write
  // the device is slow to take goes on in the background, and must not hold up reads (a
  // kernel may serialise the reads and writes of one open file).
  write_ = platform::HidrawDevice::open(*devicePath_, ec);
  outputReportLength_ = write_ ? write_->caps().outputReportByteLength : 0;
  if (outputReportLength_ == 0) {
    closeAll();
    return false;
  }
  return writeReport(buildStartReport(outputReportLength_));
}

// A write the device has not taken within 100 ms fails; it goes on in the background.
bool HidDevice::writeReport(std::span<const uint8_t> report) {
  if (!write_ || outputReportLength_ == 0) return false;
  std::vector<uint8_t> buffer(outputReportLength_, 0);
  std::copy_n(report.begin(), std::min<size_t>(report.size(), buffer.size()), buffer.begin());
  return !write_->write(buffer, kWriteWait);
}

void HidDevice::inputThread() {
  std::array<uint8_t, kInputReportBufferSize> buffer{};
  while (running_) {
    buffer.fill(0);
    std::error_code ec;
    size_t length = std::min<size_t>(inputReportLength_, buffer.size());
    read_->read(std::span(buffer.data(), length), std::chrono::milliseconds(-1), ec);
    if (ec == std::errc::operation_canceled) return;
    if (ec == std::errc::no_such_device) {
      // A device that went away leaves the read pending, as on the hardware: nothing
      // is posted until closeAll ends the thread.
      vanished_ = true;
      waitUntilStopped();
      return;
    }
    if (ec) {
      // Any other failure posts the zeroed buffer (code 0) and reads on.
      buffer.fill(0);
      if (pauseUnlessStopped()) return;
    }
    VXTHWND window = notifyWindow_.load();
    if (window != 0) postMessage(window, WM_VXT_INPUT_REPORT, decodeReport(buffer), inputReportLParam(buffer));
  }
}

void HidDevice::waitUntilStopped() {
  std::unique_lock lock(stopMutex_);
  stopped_.wait(lock, [this] { return !running_; });
}

bool HidDevice::pauseUnlessStopped() {
  std::unique_lock lock(stopMutex_);
  return stopped_.wait_for(lock, kReadErrorPause, [this] { return !running_; });
}

void HidDevice::closeAll() {
  {
    std::lock_guard lock(stopMutex_);
    running_ = false;
  }
  stopped_.notify_all();
  if (read_) read_->stop();
  if (write_) write_->stop();
  if (readThread_.joinable()) readThread_.join();
  closeReadSide();
  closeWriteSide();
  devicePath_.reset();
  vanished_ = false;
}

void HidDevice::closeReadSide() {
  read_.reset();
  inputReportLength_ = 0;
}

void HidDevice::closeWriteSide() {
  write_.reset();
  outputReportLength_ = 0;
}

}  // namespace vxt::api
