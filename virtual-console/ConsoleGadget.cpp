/*
 * Plays a USB device through the gadget file system with two threads. The control thread takes
 * events from the device and routes each setup request to the audio, HID or standard handler,
 * which replies, acknowledges or stalls. Choosing the configuration opens the interrupt endpoint,
 * and from then on reports queued by sendInputReport() are written to it by the writer thread. The
 * mutex guards the queue, the endpoint pointer, the counters and the control values, and is
 * released around endpoint writes and data transfers so that callers of state() do not wait for
 * the host.
 */
#include "virtual-console/ConsoleGadget.h"

#include "virtual-console/ConsoleReportDescriptor.h"
#include "virtual-console/ConsoleUsbDescriptors.h"

namespace vxt::console {

namespace {

constexpr uint8_t kHidGetReport = 0x01, kHidSetReport = 0x09, kHidSetIdle = 0x0A, kHidSetProtocol = 0x0B;
constexpr uint8_t kHidDescriptorType = 0x21, kHidReportType = 0x22, kHidInputReport = 0x01;
constexpr size_t kInputReportBytes = 3;
// Reports the host has not read yet; beyond them new ones are dropped, as a device's
// buffer holds only so many.
constexpr size_t kKeptReports = 8;
constexpr int kEndpointTries = 20;

}  // namespace

std::string ConsoleGadget::unavailableReason(const std::filesystem::path& dir) {
  return platform::GadgetFsDevice::unavailableReason(dir);
}

std::unique_ptr<ConsoleGadget> ConsoleGadget::open(const std::filesystem::path& dir, std::string& why) {
  const std::vector<uint8_t> configuration = consoleConfigurationDescriptor();
  auto device = platform::GadgetFsDevice::open(dir, configuration, consoleDeviceDescriptor(), why);
  if (!device) return nullptr;
  return std::unique_ptr<ConsoleGadget>(new ConsoleGadget(std::move(device)));
}

// The threads use the other members at once, so they start in the body, after all members are
// initialised.
ConsoleGadget::ConsoleGadget(std::unique_ptr<platform::GadgetFsDevice> device) : device_(std::move(device)) {
  control_ = std::thread([this] { serveControl(); });
  writer_ = std::thread([this] { writeReports(); });
}

// Closing the controller's file takes the device off the bus, which ends a write the
// host has not taken.
ConsoleGadget::~ConsoleGadget() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  reportsChanged_.notify_all();
  // The order matters. The control thread uses device_ until its event loop ends, so it is joined
  // before the reset; the writer may be stuck in a write until the reset, so it is joined after
  // it.
  device_->stop();
  control_.join();
  device_.reset();
  writer_.join();
}

bool ConsoleGadget::sendInputReport(std::vector<uint8_t> report) {
  std::lock_guard lock(mutex_);
  // The report the writer has already taken out is not in the queue: with one in write() and 8
  // waiting, the next is dropped.
  if (!counts_.configured || reports_.size() >= kKeptReports) {
    ++counts_.inputReportsDropped;
    return false;
  }
  reports_.push_back(std::move(report));
  reportsChanged_.notify_all();
  return true;
}

ConsoleGadget::State ConsoleGadget::state() const {
  std::lock_guard lock(mutex_);
  State s = counts_;
  s.values = controls_.values();
  return s;
}

void ConsoleGadget::writeReports() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A report alone is not enough to wake for; without an endpoint it stays queued. On stopping,
    // reports still waiting are abandoned.
    reportsChanged_.wait(lock, [this] { return stopping_ || (!reports_.empty() && hidEndpoint_); });
    if (stopping_) return;
    std::vector<uint8_t> report = std::move(reports_.front());
    reports_.pop_front();
    // The shared copy keeps the endpoint alive if configure() resets hidEndpoint_ during the
    // write, which runs unlocked because it can last until the host reads.
    std::shared_ptr<platform::GadgetEndpoint> endpoint = hidEndpoint_;
    lock.unlock();
    const bool sent = !endpoint->write(report);
    lock.lock();
    ++(sent ? counts_.inputReportsSent : counts_.inputReportsDropped);
  }
}

void ConsoleGadget::serveControl() {
  std::error_code ec;
  // The destructor's join relies on nextEvent() returning nothing after stop(), as that alone ends
  // this loop.
  while (std::optional<platform::GadgetFsDevice::Event> e = device_->nextEvent(ec)) {
    switch (e->kind) {
      case platform::GadgetFsDevice::EventKind::Connect: {
        std::lock_guard lock(mutex_);
        controls_.reset();
        break;
      }
      case platform::GadgetFsDevice::EventKind::Disconnect:
        configure(false);
        break;
      case platform::GadgetFsDevice::EventKind::Setup:
        onSetup(e->setup);
        break;
      default:
        break;
    }
  }
}

// Audio requests are picked out first, then class requests whose index has the HID interface in
// its low byte, then standard ones. Whatever matches none is stalled, so the host gets a refusal
// instead of waiting.
void ConsoleGadget::onSetup(const platform::UsbSetup& s) {
  if (ConsoleUsbControls::isFor(s)) return onAudio(s);
  if (s.type() == platform::kUsbTypeClass && s.recipient() == platform::kUsbRecipientInterface &&
      (s.index & 0xFF) == kUsbHidInterface)
    return onHid(s);
  if (s.type() == platform::kUsbTypeStandard) return onStandard(s);
  device_->stall(s);
}

void ConsoleGadget::answer(const platform::UsbSetup& s, const std::optional<std::vector<uint8_t>>& data) {
  if (data)
    device_->reply(*data);
  else
    device_->stall(s);
}

void ConsoleGadget::onStandard(const platform::UsbSetup& s) {
  // The high byte of the value is the descriptor type and the low byte its index: 0x2200 asks for
  // type 0x22, the report descriptor, with index 0.
  const auto descriptorType = static_cast<uint8_t>(s.value >> 8);
  switch (s.request) {
    case platform::kUsbGetDescriptor:
      if (s.recipient() == 0 && descriptorType == platform::kUsbDescriptorString)
        return answer(s, consoleStringDescriptor(static_cast<uint8_t>(s.value)));
      if (s.recipient() == platform::kUsbRecipientInterface && s.index == kUsbHidInterface) {
        if (descriptorType == kHidReportType)
          return answer(s, std::vector<uint8_t>(kConsoleReportDescriptor.begin(), kConsoleReportDescriptor.end()));
        if (descriptorType == kHidDescriptorType) return answer(s, consoleHidDescriptor());
      }
      break;
    case platform::kUsbSetConfiguration:
      // The host waits for the acknowledgement, so the endpoint is ready before its
      // next request.
      configure(s.value == 1);
      device_->acknowledge();
      return;
    case platform::kUsbSetInterface:
      // Alternate setting 0 is the only one accepted, which is why the get request below can
      // answer a constant 0.
      if (s.value == 0 && s.index <= kUsbHidInterface) {
        device_->acknowledge();
        return;
      }
      break;
    case platform::kUsbGetInterface:
      return answer(s, std::vector<uint8_t>{0});
  }
  device_->stall(s);
}

void ConsoleGadget::onHid(const platform::UsbSetup& s) {
  switch (s.request) {
    case kHidSetIdle:
    case kHidSetProtocol:
      device_->acknowledge();
      return;
    case kHidGetReport:
      // Answers an idle report of three zero bytes; queued reports travel on the interrupt
      // endpoint alone.
      if (s.isIn() && (s.value >> 8) == kHidInputReport) return answer(s, std::vector<uint8_t>(kInputReportBytes, 0));
      break;
    case kHidSetReport:
      if (!s.isIn() && s.length > 0) {
        std::error_code ec;
        // Received before the lock is taken, so the transfer does not hold up the writer or
        // state(). A failed transfer is counted and leaves the last report as it was.
        std::vector<uint8_t> report = device_->receive(s.length, ec);
        std::lock_guard lock(mutex_);
        if (ec) {
          ++counts_.lostWrites;
        } else {
          ++counts_.outputReports;
          counts_.lastOutputReport = std::move(report);
        }
        return;
      }
      break;
  }
  device_->stall(s);
}

void ConsoleGadget::onAudio(const platform::UsbSetup& s) {
  if (s.isIn()) {
    std::optional<std::vector<uint8_t>> data;
    {
      std::lock_guard lock(mutex_);
      // The lock covers building the answer but not sending it. An empty result becomes a stall in
      // answer().
      data = controls_.answer(s);
    }
    return answer(s, data);
  }
  if (s.length == 0) {
    device_->stall(s);
    return;
  }
  std::error_code ec;
  std::vector<uint8_t> data = device_->receive(s.length, ec);
  std::lock_guard lock(mutex_);
  if (ec)
    ++counts_.lostWrites;
  else
    controls_.take(s, data);
}

// Works in two locked steps. The old endpoint and its queue go first, so sendInputReport() drops
// reports during the change; the new endpoint is published with the configured flag in one step.
void ConsoleGadget::configure(bool on) {
  std::unique_ptr<platform::GadgetEndpoint> endpoint;
  {
    std::lock_guard lock(mutex_);
    hidEndpoint_.reset();
    reports_.clear();
    counts_.configured = false;
  }
  if (!on) return;
  std::error_code ec;
  const std::string name = platform::findInterruptInEndpoint(device_->endpointNames());
  // The writer may still hold the endpoint of the configuration before for a moment: its
  // write ends as the controller drops what was queued.
  for (int tries = 0; !name.empty() && !endpoint && tries < kEndpointTries; ++tries) {
    endpoint = device_->openEndpoint(name, consoleHidEndpointDescriptor(), ec);
    // With 20 tries and 10 ms after each failure, this gives up after about 200 ms of pauses. It
    // runs on the control thread, so no other request is served meanwhile.
    if (!endpoint) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard lock(mutex_);
  hidEndpoint_ = std::move(endpoint);
  // Stays false when no endpoint was found or opened, and input reports are then dropped instead
  // of queued.
  counts_.configured = hidEndpoint_ != nullptr;
  reportsChanged_.notify_all();
}

}  // namespace vxt::console
