#include "virtual-console/ConsoleTree.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "virtual-console/ConsoleIdentity.h"
#include "virtual-console/ConsoleReportDescriptor.h"

namespace vxt::console {

namespace fs = std::filesystem;

namespace {

std::error_code writeFile(const fs::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return out ? std::error_code{} : std::make_error_code(std::errc::io_error);
}

std::error_code writeText(const fs::path& path, const std::string& text) {
  return writeFile(path, text.data(), text.size());
}

// Where the USB interface of the console sits in sys/devices, and its HID device there.
constexpr const char* kInterfaceDir = "sys/devices/platform/vxt-console/usb1/1-1/1-1:1.3";
constexpr const char* kHidrawMajorMinor = "242:0";

std::string hidDeviceName() {
  char name[32];
  std::snprintf(name, sizeof name, "0003:%04X:%04X.0001", kVendorId, kProductId);
  return name;
}

std::error_code writeHidDevice(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir / "hidraw/hidraw0", ec);
  if (ec) return ec;
  char ids[64];
  std::snprintf(ids, sizeof ids, "HID_ID=0003:%08X:%08X\n", kVendorId, kProductId);
  if ((ec = writeText(dir / "uevent", std::string("DRIVER=hid-generic\n") + ids + "HID_NAME=" + kProductName +
                                          "\nHID_PHYS=" + kHidPhys + "\nHID_UNIQ=\n")))
    return ec;
  if ((ec = writeFile(dir / "report_descriptor", kConsoleReportDescriptor.data(), kConsoleReportDescriptor.size())))
    return ec;
  const fs::path hidraw = dir / "hidraw/hidraw0";
  if ((ec = writeText(hidraw / "dev", std::string(kHidrawMajorMinor) + "\n"))) return ec;
  const std::string major(kHidrawMajorMinor, std::strchr(kHidrawMajorMinor, ':'));
  if ((ec = writeText(hidraw / "uevent", "MAJOR=" + major + "\nMINOR=0\nDEVNAME=hidraw0\n"))) return ec;
  fs::create_directory_symlink("../..", hidraw / "device", ec);
  return ec;
}

}  // namespace

std::error_code ConsoleTree::prepare() const {
  std::error_code ec;
  for (const fs::path& dir :
       {root_, deviceDir(), root_ / "audio", root_ / "input", root_ / "sys/class/hidraw", root_ / "proc/asound"}) {
    fs::create_directories(dir, ec);
    if (ec) return ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    if (ec) return ec;
  }
  return {};
}

std::error_code ConsoleTree::writeDeviceEntries() const {
  std::error_code ec;
  // The device is built aside and moved in whole, then the class entry links to it, so a
  // watcher never sees half a device.
  const fs::path interfaceDir = root_ / kInterfaceDir;
  const fs::path device = interfaceDir / hidDeviceName();
  const fs::path staging = interfaceDir / ".new";
  fs::remove_all(staging, ec);
  if ((ec = writeHidDevice(staging))) return ec;
  fs::remove(hidClassEntry(), ec);
  fs::remove_all(device, ec);
  fs::rename(staging, device, ec);
  if (ec) return ec;
  fs::create_directory_symlink((device / "hidraw/hidraw0").lexically_relative(hidClassEntry().parent_path()),
                               hidClassEntry(), ec);
  if (ec) return ec;

  char ids[64];
  fs::create_directories(soundCardDir(), ec);
  if (ec) return ec;
  std::snprintf(ids, sizeof ids, "%04x:%04x\n", kVendorId, kProductId);
  if ((ec = writeText(soundCardDir() / "usbid", ids))) return ec;
  return writeText(soundCardDir() / "id", std::string(kCardId) + "\n");
}

void ConsoleTree::removeDeviceEntries() const {
  std::error_code ec;
  fs::remove(hidClassEntry(), ec);
  fs::remove_all(root_ / kInterfaceDir / hidDeviceName(), ec);
  fs::remove_all(soundCardDir(), ec);
}

}  // namespace vxt::console
