#include "platform/hid/DeviceChangeMonitor.h"

#include <libudev.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vxt::platform {

namespace {

constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::error_code lastError() { return {errno, std::system_category()}; }

// The folder itself when it exists, else its nearest existing parent.
std::filesystem::path nearestExisting(std::filesystem::path dir) {
  std::error_code ec;
  while (!std::filesystem::is_directory(dir, ec) && dir.has_relative_path()) dir = dir.parent_path();
  return dir;
}

struct InotifyRound {
  bool any = false;      // some event was read
  bool changed = false;  // one of them was more than a dropped watch
};

InotifyRound readInotify(int fd) {
  InotifyRound round;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return round;
    round.any = true;
    for (ssize_t pos = 0; pos + ssize_t(sizeof(inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + pos);
      if (event->mask != IN_IGNORED) round.changed = true;
      pos += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace

std::unique_ptr<DeviceChangeMonitor> DeviceChangeMonitor::create(const std::filesystem::path& root,
                                                                 std::error_code& ec) {
  ec.clear();
  std::unique_ptr<DeviceChangeMonitor> monitor(new DeviceChangeMonitor);
  std::error_code same;
  if (root.empty() || std::filesystem::equivalent(root, "/", same)) {
    errno = 0;
    monitor->udev_ = ::udev_new();
    if (monitor->udev_) monitor->monitor_ = ::udev_monitor_new_from_netlink(monitor->udev_, "udev");
    if (!monitor->monitor_ ||
        ::udev_monitor_filter_add_match_subsystem_devtype(monitor->monitor_, "hidraw", nullptr) < 0 ||
        ::udev_monitor_enable_receiving(monitor->monitor_) < 0) {
      ec = errno ? lastError() : std::make_error_code(std::errc::io_error);
      return nullptr;
    }
    if ((ec = monitor->watchNodeAttributes())) return nullptr;
    return monitor;
  }
  monitor->inotify_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!monitor->inotify_) {
    ec = lastError();
    return nullptr;
  }
  const std::filesystem::path base = std::filesystem::absolute(root, ec);
  if (ec) return nullptr;
  monitor->targets_ = {base / "sys/class/hidraw", base / "dev"};
  if ((ec = monitor->watchTargets())) return nullptr;
  return monitor;
}

DeviceChangeMonitor::~DeviceChangeMonitor() {
  if (monitor_) ::udev_monitor_unref(monitor_);
  if (udev_) ::udev_unref(udev_);
}

int DeviceChangeMonitor::descriptor() const { return monitor_ ? combined_.get() : inotify_.get(); }

std::error_code DeviceChangeMonitor::watchNodeAttributes() {
  nodeAttributes_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  combined_.reset(::epoll_create1(EPOLL_CLOEXEC));
  if (!nodeAttributes_ || !combined_) return lastError();
  if (::inotify_add_watch(nodeAttributes_.get(), "/dev", IN_ATTRIB | IN_ONLYDIR) < 0) return lastError();
  for (int fd : {::udev_monitor_get_fd(monitor_), nodeAttributes_.get()}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::epoll_ctl(combined_.get(), EPOLL_CTL_ADD, fd, &event) != 0) return lastError();
  }
  return {};
}

// Attribute changes of hidraw nodes; every other node of /dev says nothing.
bool DeviceChangeMonitor::drainNodeAttributes() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(nodeAttributes_.get(), buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return changed;
    for (ssize_t pos = 0; pos + ssize_t(sizeof(inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + pos);
      if (event->len > 0 && std::strncmp(event->name, "hidraw", 6) == 0) changed = true;
      pos += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
}

// Watches each target, or its nearest existing parent until it appears; watches that are
// no longer wanted are removed so a parent stops reporting unrelated entries.
std::error_code DeviceChangeMonitor::watchTargets() {
  std::vector<int> wanted;
  for (const auto& target : targets_) {
    const int wd = ::inotify_add_watch(inotify_.get(), nearestExisting(target).c_str(), kWatchMask);
    if (wd < 0) return lastError();
    wanted.push_back(wd);
  }
  for (int wd : watches_)
    if (std::find(wanted.begin(), wanted.end(), wd) == wanted.end()) ::inotify_rm_watch(inotify_.get(), wd);
  watches_ = std::move(wanted);
  return {};
}

bool DeviceChangeMonitor::drain() {
  bool changed = false;
  if (monitor_) {
    while (udev_device* device = ::udev_monitor_receive_device(monitor_)) {
      ::udev_device_unref(device);
      changed = true;
    }
    return drainNodeAttributes() || changed;
  }
  // A folder may have appeared or vanished: follow it. Moving a watch queues IN_IGNORED
  // for the old one, which is read in the next round and means nothing by itself.
  // Failing to re-arm leaves the previous watches, which still report the next change.
  for (;;) {
    const auto round = readInotify(inotify_.get());
    if (!round.any) break;
    if (round.changed) {
      changed = true;
      watchTargets();
    }
  }
  return changed;
}

}  // namespace vxt::platform
