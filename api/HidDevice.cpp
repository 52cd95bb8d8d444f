#include "api/HidDevice.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "api/Notifications.h"
#include "api/ReportProtocol.h"
#include "platform/AudioOutput.h"
#include "platform/SystemLog.h"

namespace vxt::api {

namespace {
constexpr auto kWriteWait = std::chrono::milliseconds(100);
}

bool HidDevice::find(uint16_t vendorId, uint16_t productId, uint16_t vendorMask, uint16_t productMask,
                     bool wantPath) {
  std::error_code ec;
  for (const platform::HidInterface& candidate : platform::enumerateHidInterfaces(platform::deviceRoot(), ec)) {
    std::optional<platform::HidAttributes> ids = platform::readHidAttributes(candidate, ec);
    if (!ids || (ids->vendorId & vendorMask) != (vendorId & vendorMask) ||
        (ids->productId & productMask) != (productId & productMask))
      continue;
    if (wantPath) devicePath_ = candidate;
    vendorId_ = vendorId;
    productId_ = productId;
    return true;
  }
  return false;
}

bool HidDevice::open(uint16_t vendorId, uint16_t productId, uint16_t vendorMask, uint16_t productMask) {
  closeAll();
  if (!find(vendorId, productId, vendorMask, productMask, true)) return false;

  std::error_code ec;
  read_ = platform::HidrawDevice::open(*devicePath_, ec);
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) {
    platform::logUserProblemOnce(platform::UserProblem::DeviceNodeAccess,
                                 "the console is plugged in but " + devicePath_->node.string() + " cannot be opened: " +
                                     ec.message() + " (install the package's udev rules and plug the console in "
                                     "again, or run 'sudo udevadm trigger'; check with getfacl)");
  }
  inputReportLength_ = read_ ? read_->caps().inputReportByteLength : 0;
  if (!read_ || inputReportLength_ == 0) {
    closeAll();
    return false;
  }
  running_ = true;
  readThread_ = std::thread([this] { inputThread(); });

  // The write side is opened once to learn that it can be, then only for each write.
  std::unique_ptr<platform::HidrawDevice> writer = platform::HidrawDevice::open(*devicePath_, ec);
  outputReportLength_ = writer ? writer->caps().outputReportByteLength : 0;
  writer.reset();
  writePrepared_ = outputReportLength_ != 0;
  if (!writePrepared_) {
    closeAll();
    return false;
  }
  return writeReport(buildStartReport(outputReportLength_));
}

bool HidDevice::writeReport(std::span<const uint8_t> report) {
  if (!writePrepared_ || outputReportLength_ == 0 || !devicePath_) return false;
  std::error_code ec;
  // Opened for each write, as the device is shared with the read side.
  std::unique_ptr<platform::HidrawDevice> writer = platform::HidrawDevice::open(*devicePath_, ec);
  if (!writer) return false;
  std::vector<uint8_t> buffer(outputReportLength_, 0);
  std::copy_n(report.begin(), std::min<size_t>(report.size(), buffer.size()), buffer.begin());
  return !writer->write(buffer, kWriteWait);
}

void HidDevice::inputThread() {
  std::array<uint8_t, kInputReportBufferSize> buffer{};
  while (running_) {
    buffer.fill(0);
    std::error_code ec;
    size_t length = std::min<size_t>(inputReportLength_, buffer.size());
    read_->read(std::span(buffer.data(), length), std::chrono::milliseconds(-1), ec);
    if (ec) {
      // A device that went away leaves the read pending, as on the hardware: nothing
      // is posted until closeAll ends the thread.
      waitUntilStopped();
      return;
    }
    VXTHWND window = notifyWindow_.load();
    if (window != 0) postMessage(window, WM_VXT_INPUT_REPORT, decodeReport(buffer), inputReportLParam(buffer));
  }
}

void HidDevice::waitUntilStopped() {
  std::unique_lock lock(stopMutex_);
  stopped_.wait(lock, [this] { return !running_; });
}

void HidDevice::closeAll() {
  {
    std::lock_guard lock(stopMutex_);
    running_ = false;
  }
  stopped_.notify_all();
  if (read_) read_->stop();
  if (readThread_.joinable()) readThread_.join();
  closeReadSide();
  closeWriteSide();
  devicePath_.reset();
}

void HidDevice::closeReadSide() {
  read_.reset();
  inputReportLength_ = 0;
}

void HidDevice::closeWriteSide() {
  writePrepared_ = false;
  outputReportLength_ = 0;
}

}  // namespace vxt::api
