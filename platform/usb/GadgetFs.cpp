#include "platform/usb/GadgetFs.h"

#include <fcntl.h>
#include <linux/usb/gadgetfs.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/files/FileContents.h"

namespace vxt::platform {

namespace {

constexpr long kGadgetFsMagic = 0xaee71ee7;
// The host's data follows its setup packet at once; a data stage that has not come by
// then is not coming.
constexpr int kDataWaitMs = 1000;

std::error_code lastError() { return {errno, std::generic_category()}; }

bool isGadgetFs(const std::filesystem::path& dir) {
  struct statfs s {};
  return ::statfs(dir.c_str(), &s) == 0 && static_cast<long>(s.f_type) == kGadgetFsMagic;
}

std::vector<std::string> entryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) names.push_back(entry.path().filename());
  return names;
}

}  // namespace

std::error_code GadgetEndpoint::write(std::span<const uint8_t> data) {
  ssize_t n = ::write(fd_.get(), data.data(), data.size());
  if (n < 0) return lastError();
  return n == static_cast<ssize_t>(data.size()) ? std::error_code{} : std::make_error_code(std::errc::io_error);
}

std::string GadgetFsDevice::unavailableReason(const std::filesystem::path& dir) {
  std::string filesystems;
  std::error_code ec = readFileLimited("/proc/filesystems", 64 * 1024, filesystems);
  if (filesystems.find("\tgadgetfs\n") == std::string::npos && !isGadgetFs(dir))
    return "the kernel has no gadget file system (modprobe gadgetfs)";
  if (!std::filesystem::exists("/sys/class/udc", ec) || std::filesystem::is_empty("/sys/class/udc", ec))
    return "there is no USB device controller (a board's own, or modprobe dummy_hcd)";
  return "";
}

std::unique_ptr<GadgetFsDevice> GadgetFsDevice::open(const std::filesystem::path& dir,
                                                     std::span<const uint8_t> configuration,
                                                     std::span<const uint8_t> device, std::string& why) {
  if (std::string reason = unavailableReason(dir); !reason.empty()) {
    why = reason;
    return nullptr;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!isGadgetFs(dir) && ::mount("gadgetfs", dir.c_str(), "gadgetfs", 0, nullptr) != 0) {
    why = "cannot mount the gadget file system at " + dir.string() + ": " + lastError().message();
    return nullptr;
  }
  // Before binding, the folder holds only the controller's file.
  std::vector<std::string> names = entryNames(dir);
  if (names.size() != 1) {
    why = "the gadget file system at " + dir.string() + " is in use (or has no free controller)";
    return nullptr;
  }
  UniqueFd ep0(::open((dir / names[0]).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!ep0 || !wake) {
    why = "cannot open " + (dir / names[0]).string() + ": " + lastError().message();
    return nullptr;
  }
  std::vector<uint8_t> descriptors(4, 0);  // message tag 0, then the descriptors
  descriptors.insert(descriptors.end(), configuration.begin(), configuration.end());
  descriptors.insert(descriptors.end(), device.begin(), device.end());
  if (::write(ep0.get(), descriptors.data(), descriptors.size()) != static_cast<ssize_t>(descriptors.size())) {
    why = "the controller " + names[0] + " refused the descriptors: " + lastError().message();
    return nullptr;
  }
  return std::unique_ptr<GadgetFsDevice>(new GadgetFsDevice(dir, names[0], std::move(ep0), std::move(wake)));
}

GadgetFsDevice::GadgetFsDevice(std::filesystem::path dir, std::string controller, UniqueFd ep0, UniqueFd wake)
    : dir_(std::move(dir)), controller_(std::move(controller)), ep0_(std::move(ep0)), wake_(std::move(wake)) {}

GadgetFsDevice::~GadgetFsDevice() = default;

void GadgetFsDevice::stop() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_.get(), &one, sizeof one);
}

bool GadgetFsDevice::waitEp0(short events, int timeoutMs) {
  pollfd fds[2] = {{ep0_.get(), events, 0}, {wake_.get(), POLLIN, 0}};
  while (::poll(fds, 2, timeoutMs) < 0 && errno == EINTR) {
  }
  return (fds[1].revents & POLLIN) == 0;
}

std::optional<GadgetFsDevice::Event> GadgetFsDevice::nextEvent(std::error_code& ec) {
  for (;;) {
    if (!waitEp0(POLLIN | POLLOUT, -1)) return std::nullopt;
    usb_gadgetfs_event raw{};
    ssize_t n = ::read(ep0_.get(), &raw, sizeof raw);
    // EAGAIN: nothing yet. EIDRM and EL2HLT: a request left unanswered, now ended
    // (see settled()).
    if (n < 0 && (errno == EAGAIN || errno == EINTR || errno == EIDRM || errno == EL2HLT)) continue;
    if (n < 0) {
      ec = lastError();
      return std::nullopt;
    }
    if (n != sizeof raw) continue;
    Event e;
    switch (raw.type) {
      case GADGETFS_CONNECT:
        e.kind = EventKind::Connect;
        break;
      case GADGETFS_DISCONNECT:
        e.kind = EventKind::Disconnect;
        break;
      case GADGETFS_SUSPEND:
        e.kind = EventKind::Suspend;
        break;
      case GADGETFS_SETUP:
        e.kind = EventKind::Setup;
        e.setup = {raw.u.setup.bRequestType, raw.u.setup.bRequest, raw.u.setup.wValue, raw.u.setup.wIndex,
                   raw.u.setup.wLength};
        break;
      default:
        break;
    }
    return e;
  }
}

// EIDRM: the host sent its next request before this one was answered. The file is then
// in the data stage of that next request, whose event it hands out only afterwards, and
// any read or write acts on that stage (a read of an event would take its data). One
// empty read ends the stage without losing anything that can be kept: it stalls an IN
// request, acknowledges an OUT request without data, and leaves the data of one with data
// to be read with its event, which comes next.
std::error_code GadgetFsDevice::settled(long result) {
  if (result >= 0) return {};
  std::error_code ec = lastError();
  for (int i = 0; i < 8 && errno == EIDRM; ++i) {
    uint8_t none = 0;
    if (::read(ep0_.get(), &none, 0) >= 0) break;
  }
  return ec;
}

std::error_code GadgetFsDevice::reply(std::span<const uint8_t> data) {
  return settled(::write(ep0_.get(), data.data(), data.size()));
}

std::error_code GadgetFsDevice::acknowledge() {
  uint8_t none = 0;
  return settled(::read(ep0_.get(), &none, 0));
}

// I/O in the wrong direction is how the file system is told to stall.
std::error_code GadgetFsDevice::stall(const UsbSetup& setup) {
  uint8_t none = 0;
  std::error_code ec = settled(setup.isIn() ? ::read(ep0_.get(), &none, 1) : ::write(ep0_.get(), &none, 0));
  return ec.value() == EL2HLT ? std::error_code{} : ec;
}

std::vector<uint8_t> GadgetFsDevice::receive(size_t length, std::error_code& ec) {
  std::vector<uint8_t> data(length);
  for (int waited = 0; waited < kDataWaitMs; ++waited) {
    ssize_t n = ::read(ep0_.get(), data.data(), data.size());
    if (n >= 0) {
      data.resize(static_cast<size_t>(n));
      return data;
    }
    if (errno != EAGAIN && errno != EINTR) {
      ec = settled(n);
      return {};
    }
    // The file does not poll ready for a data stage; look again each millisecond.
    if (!waitEp0(0, 1)) break;
  }
  ec = std::make_error_code(std::errc::timed_out);
  return {};
}

std::vector<std::string> GadgetFsDevice::endpointNames() const {
  std::vector<std::string> names = entryNames(dir_);
  std::erase(names, controller_);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::pair(gadgetEndpointNumber(a).value_or(0xFF), a) < std::pair(gadgetEndpointNumber(b).value_or(0xFF), b);
  });
  return names;
}

std::unique_ptr<GadgetEndpoint> GadgetFsDevice::openEndpoint(const std::string& name,
                                                             std::span<const uint8_t> descriptor, std::error_code& ec) {
  UniqueFd fd(::open((dir_ / name).c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) {
    ec = lastError();
    return nullptr;
  }
  std::vector<uint8_t> config{1, 0, 0, 0};  // message tag 1, then the full-speed descriptor
  config.insert(config.end(), descriptor.begin(), descriptor.end());
  if (::write(fd.get(), config.data(), config.size()) != static_cast<ssize_t>(config.size())) {
    ec = lastError();
    return nullptr;
  }
  return std::make_unique<GadgetEndpoint>(std::move(fd));
}

std::optional<uint8_t> gadgetEndpointNumber(const std::string& name) {
  if (name.size() < 3 || name.compare(0, 2, "ep") != 0 || !std::isdigit(static_cast<unsigned char>(name[2])))
    return std::nullopt;
  unsigned number = 0;
  for (size_t i = 2; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
    number = number * 10 + (name[i] - '0');
  return number >= 1 && number <= 15 ? std::optional<uint8_t>(static_cast<uint8_t>(number)) : std::nullopt;
}

std::string findInterruptInEndpoint(const std::vector<std::string>& names) {
  auto numberedIn = [](const std::string& n, const char* kind) {
    return gadgetEndpointNumber(n) && n.find(kind) != std::string::npos;
  };
  for (const std::string& n : names)
    if (numberedIn(n, "in-int")) return n;
  for (const std::string& n : names)
    if (numberedIn(n, "in") && n.ends_with("in")) return n;
  return "";
}

}  // namespace vxt::platform
