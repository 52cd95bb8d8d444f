#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

// A USB HID device made by the kernel's gadget framework: a configfs gadget (libcomposite)
// with one HID function (usb_f_hid), bound to a USB device controller (a board's own, or
// dummy_hcd, whose host side is this machine). Plugging in is binding the gadget to the
// controller, pulling out unbinding it. While bound, input reports go to the host through
// /dev/hidgN and the host's output reports are read from it.
class HidGadget {
 public:
  struct Identity {
    uint16_t vendorId;
    uint16_t productId;
    uint16_t deviceRelease;  // bcdDevice
    std::string manufacturer;
    std::string product;
    std::string serialNumber;
    std::vector<uint8_t> reportDescriptor;
    uint16_t reportLength;  // the interrupt endpoints' packet size
  };

  // Makes the gadget `name` in configfs, unbound; a gadget of that name already there (one
  // that a killed console left bound) is taken away first. Null with *why set for the
  // user when that cannot be done.
  static std::unique_ptr<HidGadget> create(const std::string& name, const Identity& identity, std::string& why);
  // The device controllers of this machine (/sys/class/udc), in name order.
  static std::vector<std::string> controllers();
  ~HidGadget();
  HidGadget(const HidGadget&) = delete;
  HidGadget& operator=(const HidGadget&) = delete;

  // Binds to `controller` and opens the gadget's node; *why says what failed.
  std::error_code bind(const std::string& controller, std::string& why);
  void unbind();
  bool bound() const { return static_cast<bool>(node_); }
  const std::string& controller() const { return controller_; }
  // The gadget's node while bound (readable: an output report from the host), else -1.
  int node() const { return node_.get(); }

  // Hands one input report (without an id byte) to the host, waiting at most `wait` for
  // the host to have taken the one before; timed_out when it has not.
  std::error_code sendReport(const std::vector<uint8_t>& report, std::chrono::milliseconds wait);
  // The next output report from the host, if one is there.
  std::optional<std::vector<uint8_t>> readOutputReport();

 private:
  explicit HidGadget(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::filesystem::path nodePath() const;

  std::filesystem::path dir_;  // the gadget's configfs folder
  std::string controller_;
  UniqueFd node_;
};

}  // namespace vxt::platform
