#pragma once
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/core/UniqueFd.h"

struct udev;
struct udev_monitor;

namespace vxt::platform {

// Tells that hidraw devices may have come or gone (the analogue of WM_DEVICECHANGE); the
// receiver searches again. Under the real root "/" it listens to udev for the hidraw
// subsystem (events come after udev's rules ran, so permissions are set; `udevadm
// trigger` sends `change`), and to attribute changes of /dev/hidraw* (a mode or ACL set
// by hand), so that a node refused before is tried again. Under any other
// device root (a test tree, the virtual console) it watches <root>/sys/class/hidraw and
// <root>/dev with inotify; folders not there yet are waited for through their nearest
// existing parent.
class DeviceChangeMonitor {
 public:
  static std::unique_ptr<DeviceChangeMonitor> create(const std::filesystem::path& root, std::error_code& ec);
  ~DeviceChangeMonitor();
  DeviceChangeMonitor(const DeviceChangeMonitor&) = delete;
  DeviceChangeMonitor& operator=(const DeviceChangeMonitor&) = delete;

  // Readable (POLLIN) while a change is pending.
  int descriptor() const;

  // Consumes every pending event without blocking; true when there was one.
  bool drain();

 private:
  DeviceChangeMonitor() = default;
  std::error_code watchTargets();
  std::error_code watchNodeAttributes();
  bool drainNodeAttributes();

  // udev path, with the attribute watch of /dev; both behind one epoll descriptor
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  UniqueFd nodeAttributes_;
  UniqueFd combined_;
  // inotify path
  UniqueFd inotify_;
  std::vector<std::filesystem::path> targets_;
  std::vector<int> watches_;
};

}  // namespace vxt::platform
