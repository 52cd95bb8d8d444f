#include "platform/usb/HidGadget.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <thread>

namespace vxt::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGadgetRoot = "/sys/kernel/config/usb_gadget";
constexpr const char* kFunction = "functions/hid.usb0";
constexpr const char* kConfig = "configs/c.1";
constexpr const char* kEnglish = "strings/0x409";
constexpr int kNodeWaits = 100;  // 10 ms each: devtmpfs makes the node as the function binds
constexpr size_t kMaxReport = 4096;

// configfs attributes take one write of the whole value.
std::error_code writeAttribute(const fs::path& path, const std::string& value) {
  std::ofstream out(path, std::ios::binary);
  out << value;
  out.close();
  return out ? std::error_code{} : std::error_code(errno ? errno : EIO, std::generic_category());
}

std::string hex16(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", value);
  return text;
}

// A gadget's folders go in the reverse order of their making; configfs removes the
// attributes with them.
void removeGadget(const fs::path& dir) {
  std::error_code ec;
  writeAttribute(dir / "UDC", "\n");
  fs::remove(dir / kConfig / "hid.usb0", ec);
  for (const char* sub : {"configs/c.1/strings/0x409", kConfig, kFunction, kEnglish}) ::rmdir((dir / sub).c_str());
  ::rmdir(dir.c_str());
}

std::error_code makeGadget(const fs::path& dir, const HidGadget::Identity& id) {
  std::error_code ec;
  for (const char* sub : {"", kEnglish, kConfig, "configs/c.1/strings/0x409", kFunction}) {
    fs::create_directory(dir / sub, ec);
    if (ec) return ec;
  }
  const std::string descriptor(id.reportDescriptor.begin(), id.reportDescriptor.end());
  const std::pair<const char*, std::string> attributes[] = {
      {"idVendor", hex16(id.vendorId)},
      {"idProduct", hex16(id.productId)},
      {"bcdDevice", hex16(id.deviceRelease)},
      {"bcdUSB", "0x0200"},
      {"strings/0x409/manufacturer", id.manufacturer},
      {"strings/0x409/product", id.product},
      {"strings/0x409/serialnumber", id.serialNumber},
      {"configs/c.1/MaxPower", "100"},
      {"configs/c.1/strings/0x409/configuration", "HID"},
      {"functions/hid.usb0/protocol", "0"},
      {"functions/hid.usb0/subclass", "0"},
      {"functions/hid.usb0/report_length", std::to_string(id.reportLength)},
      {"functions/hid.usb0/report_desc", descriptor},
  };
  for (const auto& [name, value] : attributes) {
    if ((ec = writeAttribute(dir / name, value))) return ec;
  }
  fs::create_directory_symlink(dir / kFunction, dir / kConfig / "hid.usb0", ec);
  return ec;
}

}  // namespace

std::unique_ptr<HidGadget> HidGadget::create(const std::string& name, const Identity& identity, std::string& why) {
  if (!fs::is_directory(kGadgetRoot)) {
    why = std::string("no ") + kGadgetRoot + " (load libcomposite and usb_f_hid, mount configfs at /sys/kernel/config)";
    return nullptr;
  }
  const fs::path dir = fs::path(kGadgetRoot) / name;
  if (fs::exists(dir)) removeGadget(dir);
  std::unique_ptr<HidGadget> gadget(new HidGadget(dir));
  if (std::error_code ec = makeGadget(dir, identity)) {
    why = "cannot make the gadget " + dir.string() + ": " + ec.message() +
          (ec == std::errc::no_such_file_or_directory ? " (is usb_f_hid loaded?)" : "");
    return nullptr;
  }
  return gadget;
}

std::vector<std::string> HidGadget::controllers() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/sys/class/udc", ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

HidGadget::~HidGadget() {
  unbind();
  removeGadget(dir_);
}

fs::path HidGadget::nodePath() const {
  std::ifstream in(dir_ / kFunction / "dev");
  unsigned major = 0, minor = 0;
  char colon = 0;
  if (!(in >> major >> colon >> minor) || colon != ':') return {};
  return "/dev/hidg" + std::to_string(minor);
}

std::error_code HidGadget::bind(const std::string& controller, std::string& why) {
  if (bound()) return {};
  if (std::error_code ec = writeAttribute(dir_ / "UDC", controller)) {
    why = "cannot bind the gadget to the device controller " + controller + ": " + ec.message();
    return ec;
  }
  controller_ = controller;
  for (int attempt = 0; attempt < kNodeWaits && !node_; ++attempt) {
    if (const fs::path node = nodePath(); !node.empty())
      node_.reset(::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!node_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!node_) {
    const std::error_code ec(errno, std::generic_category());
    why = "the gadget's node did not come: " + ec.message();
    unbind();
    return ec;
  }
  return {};
}

void HidGadget::unbind() {
  node_.reset();
  if (!controller_.empty()) writeAttribute(dir_ / "UDC", "\n");
  controller_.clear();
}

std::error_code HidGadget::sendReport(const std::vector<uint8_t>& report, std::chrono::milliseconds wait) {
  if (!node_) return std::make_error_code(std::errc::no_such_device);
  pollfd p{node_.get(), POLLOUT, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) == 0) return std::make_error_code(std::errc::timed_out);
  const ssize_t n = ::write(node_.get(), report.data(), report.size());
  if (n < 0) return {errno == EAGAIN ? ETIMEDOUT : errno, std::generic_category()};
  return n == static_cast<ssize_t>(report.size()) ? std::error_code{} : std::make_error_code(std::errc::io_error);
}

std::optional<std::vector<uint8_t>> HidGadget::readOutputReport() {
  if (!node_) return std::nullopt;
  std::vector<uint8_t> report(kMaxReport);
  const ssize_t n = ::read(node_.get(), report.data(), report.size());
  if (n < 0) return std::nullopt;
  report.resize(static_cast<size_t>(n));
  return report;
}

}  // namespace vxt::platform
