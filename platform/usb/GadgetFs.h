#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/UniqueFd.h"
#include "platform/usb/UsbSetup.h"

namespace vxt::platform {

// One endpoint file of the gadget file system, configured with its descriptor; writes
// wait until the host has taken the data.
class GadgetEndpoint {
 public:
  explicit GadgetEndpoint(UniqueFd fd) : fd_(std::move(fd)) {}
  std::error_code write(std::span<const uint8_t> data);

 private:
  UniqueFd fd_;
};

// A whole USB device served from user space through the kernel's gadget file system
// (`gadgetfs`, mounted at a folder that holds one ep0 file named after the device
// controller and one file per endpoint). Control requests that the kernel does not answer
// itself (all but the device and configuration descriptors and the configuration
// number) come to the caller as setup events, which it must answer at once: the host
// waits for each.
class GadgetFsDevice {
 public:
  enum class EventKind { Connect, Disconnect, Setup, Suspend, Other };
  struct Event {
    EventKind kind = EventKind::Other;
    UsbSetup setup;
  };

  // Mounts the file system at `dir` when it is not mounted there, opens the controller's
  // file and binds the device: a full-speed configuration and the device descriptor.
  // Null with *why set when that cannot be done.
  static std::unique_ptr<GadgetFsDevice> open(const std::filesystem::path& dir, std::span<const uint8_t> configuration,
                                              std::span<const uint8_t> device, std::string& why);
  // Why the gadget file system cannot be had here, or "".
  static std::string unavailableReason(const std::filesystem::path& dir);
  ~GadgetFsDevice();
  GadgetFsDevice(const GadgetFsDevice&) = delete;
  GadgetFsDevice& operator=(const GadgetFsDevice&) = delete;

  // Waits for the next event; nullopt when stop() was called or the file failed (ec).
  std::optional<Event> nextEvent(std::error_code& ec);
  // Ends a nextEvent() or receive() that is waiting, on any thread.
  void stop();

  // The answers to the setup event last read: the data of an IN request, the
  // acknowledgement of an OUT request without data, or a stall of either.
  std::error_code reply(std::span<const uint8_t> data);
  std::error_code acknowledge();
  std::error_code stall(const UsbSetup& setup);
  // The data of an OUT request. identifier_removed when the host sent its next
  // request before the data could be read: the data is lost (gadgetfs lets the host
  // finish a control write before the device has read it).
  std::vector<uint8_t> receive(size_t length, std::error_code& ec);

  // The endpoint files the controller offers, in the folder's order.
  std::vector<std::string> endpointNames() const;
  // Opens and configures an endpoint file with its full-speed endpoint descriptor; done
  // after each SET_CONFIGURATION, as the endpoint is disabled when the host leaves.
  std::unique_ptr<GadgetEndpoint> openEndpoint(const std::string& name, std::span<const uint8_t> descriptor,
                                               std::error_code& ec);
  const std::string& controller() const { return controller_; }

 private:
  GadgetFsDevice(std::filesystem::path dir, std::string controller, UniqueFd ep0, UniqueFd wake);
  // Waits until ep0 or the wake descriptor is ready; false once stopped.
  bool waitEp0(short events, int timeoutMs);
  // The error of an ep0 operation's result, after ending the stage a newer request left.
  std::error_code settled(long result);

  std::filesystem::path dir_;
  std::string controller_;
  UniqueFd ep0_, wake_;
};

// The endpoint number in an endpoint file's name ("ep5in-int" is 5), if it has one.
std::optional<uint8_t> gadgetEndpointNumber(const std::string& name);
// The first endpoint file that can carry interrupt IN transfers: one named for them
// ("ep5in-int"), else a plain IN endpoint ("ep1in"); "" when there is none.
std::string findInterruptInEndpoint(const std::vector<std::string>& names);

}  // namespace vxt::platform
