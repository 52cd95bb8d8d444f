#include "virtual-console/ConsoleTree.h"

#include <cstdio>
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

}  // namespace

std::error_code ConsoleTree::prepare() const {
  std::error_code ec;
  for (const fs::path& dir : {root_, root_ / "dev", root_ / "audio", root_ / "sys/class/hidraw", root_ / "proc/asound"}) {
    fs::create_directories(dir, ec);
    if (ec) return ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    if (ec) return ec;
  }
  return {};
}

std::error_code ConsoleTree::writeDeviceEntries() const {
  std::error_code ec;
  char ids[64];
  // The entries are built aside and moved in whole, so a watcher never sees half a device.
  fs::path staging = root_ / ".hidraw0.new";
  fs::remove_all(staging, ec);
  fs::create_directories(staging / "device", ec);
  if (ec) return ec;
  std::snprintf(ids, sizeof ids, "HID_ID=0003:%08X:%08X\n", kVendorId, kProductId);
  if ((ec = writeText(staging / "device/uevent", std::string("DRIVER=hid-generic\n") + ids +
                                                     "HID_NAME=" + kProductName + "\n")))
    return ec;
  if ((ec = writeFile(staging / "device/report_descriptor", kConsoleReportDescriptor.data(),
                      kConsoleReportDescriptor.size())))
    return ec;
  fs::remove_all(hidClassDir(), ec);
  fs::rename(staging, hidClassDir(), ec);
  if (ec) return ec;

  fs::create_directories(soundCardDir(), ec);
  if (ec) return ec;
  std::snprintf(ids, sizeof ids, "%04x:%04x\n", kVendorId, kProductId);
  if ((ec = writeText(soundCardDir() / "usbid", ids))) return ec;
  return writeText(soundCardDir() / "id", std::string(kCardId) + "\n");
}

void ConsoleTree::removeDeviceEntries() const {
  std::error_code ec;
  fs::remove_all(hidClassDir(), ec);
  fs::remove_all(soundCardDir(), ec);
}

}  // namespace vxt::console
