#pragma once
#include <filesystem>
#include <system_error>

namespace vxt::console {

// Where the virtual console puts everything under its root: the sysfs entries of its HID
// interface, laid out as the kernel lays them out, the device folder its nodes are served
// in, its sound card and audio function, the hives that point programs at it, and its own
// control files.
class ConsoleTree {
 public:
  explicit ConsoleTree(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path hidClassEntry() const { return root_ / "sys/class/hidraw/hidraw0"; }
  // The console's USB device in sys/devices, with its interfaces.
  std::filesystem::path usbDeviceDir() const;
  std::filesystem::path deviceDir() const { return root_ / "dev"; }
  std::filesystem::path soundCardDir() const { return root_ / "proc/asound/card0"; }
  // The audio function's sockets, which the console's ALSA plugins connect to,
  // and the ALSA configuration that names those plugins.
  std::filesystem::path ctlSocket() const { return root_ / "audio/ctl.sock"; }
  std::filesystem::path pcmSocket() const { return root_ / "audio/pcm.sock"; }
  std::filesystem::path alsaConfig() const { return root_ / "asound.conf"; }
  // dev/uinput links to it.
  std::filesystem::path keystrokeSink() const { return root_ / "input/uinput"; }
  std::filesystem::path controlSocket() const { return root_ / "control.sock"; }
  std::filesystem::path pidFile() const { return root_ / "console.pid"; }
  std::filesystem::path logFile() const { return root_ / "console.log"; }
  std::filesystem::path machineHive() const { return root_ / "system.reg"; }
  std::filesystem::path userHive() const { return root_ / "user.reg"; }

  // The folders the nodes live in, created 0700.
  std::error_code prepare() const;
  // The HID device with its hidraw class entry, and the sound card entry, that make the
  // console present.
  std::error_code writeDeviceEntries() const;
  void removeDeviceEntries() const;

 private:
  std::filesystem::path root_;
};

}  // namespace vxt::console
