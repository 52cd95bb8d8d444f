/*
 * Builds and removes the console's folder tree, an imitation of the sysfs and procfs entries a
 * plugged-in USB device would have. prepare makes the private folders and has to run first, since
 * the class entry's folder comes from there. writeDeviceEntries then writes the USB device from
 * the outside in (device, interface, HID device, hidraw node), links it into sys/class/hidraw and
 * adds the sound card entry. removeDeviceEntries undoes that but keeps the prepared folders, so
 * the two can alternate as the console comes and goes.
 */
#include "virtual-console/ConsoleTree.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "virtual-console/ConsoleIdentity.h"
#include "virtual-console/ConsoleReportDescriptor.h"

namespace vxt::console {

namespace fs = std::filesystem;

namespace {

std::error_code writeFile(const fs::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The close comes before the test because buffered bytes may fail only when they are flushed.
  out.close();
  return out ? std::error_code{} : std::make_error_code(std::errc::io_error);
}

std::error_code writeText(const fs::path& path, const std::string& text) {
  return writeFile(path, text.data(), text.size());
}

// Where the USB device of the console sits in sys/devices, its HID interface in it (the
// fourth, after the audio control and the two streaming interfaces), and the HID device there.
constexpr const char* kUsbBusDir = "sys/devices/platform/vxt-console/usb1";
constexpr const char* kUsbDeviceName = "1-1";
// Sysfs names an interface <device>:<configuration>.<interface>, so the 1-1 and the final 3 here
// have to change together with kUsbDeviceName and kInterfaceNumber.
constexpr const char* kInterfaceName = "1-1:1.3";
constexpr unsigned kInterfaceNumber = 3;
constexpr unsigned kInterfaceCount = 4;
constexpr const char* kHidrawMajorMinor = "242:0";

// The result is cut at 127 characters, so formats are kept to numbers and short fixed text. The
// longest use, the interface's uevent tail, takes 75; names of open length, such as kHidName, are
// joined on outside.
std::string printed(const char* format, auto... values) {
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string hidDeviceName() { return printed("0003:%04X:%04X.0001", kVendorId, kProductId); }

// The device's own lines of the USB uevents: PRODUCT and TYPE, as the usb core writes them.
std::string usbProductLines() {
  // Plain %x drops leading zeros, unlike the four-digit idVendor and idProduct files: an id of
  // 0x0abc reads abc here and 0abc there.
  return printed("PRODUCT=%x/%x/%x\nTYPE=0/0/0\n", kVendorId, kProductId, kDeviceRelease);
}

// Fields are padded upper-case hex, so interface 3 ends the string in in03. The modalias file and
// the MODALIAS line of the uevent both come from here and cannot differ.
std::string interfaceModalias() {
  return printed("usb:v%04Xp%04Xd%04Xdc00dsc00dp00ic03isc00ip00in%02X", kVendorId, kProductId, kDeviceRelease,
                 kInterfaceNumber);
}

// One sysfs file: its name in the device's folder and its whole content, including the newline
// that ends it.
struct Attribute {
  std::string name;
  std::string text;
};

// The first failure, of the folder or of a file, stops the later writes and is returned; files
// already written stay.
std::error_code writeAttributes(const fs::path& dir, const std::vector<Attribute>& attributes) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const Attribute& a : attributes)
    if (!ec) ec = writeText(dir / a.name, a.text);
  return ec;
}

// A device's subsystem link, to its bus or class (`kind` "bus/usb", "class/hidraw") under the same sys.
std::error_code linkSubsystem(const fs::path& dir, const fs::path& sys, const char* kind) {
  // The link target is relative to `dir`. From sys/devices/platform/vxt-console/usb1/.new it is
  // ../../../../../bus/usb, which still holds after the rename to 1-1, as both names lie at the
  // same depth. An existing link makes this fail, so `dir` has to be fresh.
  std::error_code ec;
  fs::create_directory_symlink((sys / kind).lexically_relative(dir), dir / "subsystem", ec);
  return ec;
}

// The USB device's attributes as the usb core lays them out; its node bus/usb/001/002.
std::vector<Attribute> usbDeviceAttributes() {
  // Bus, device number and node must agree: Linux derives the minor as (bus - 1) * 128 + (device -
  // 1), so bus 1 and device 2 give 189:1 and the node bus/usb/001/002. The uevent repeats these
  // numbers. The interface count is padded to two places, " 4".
  return {{"idVendor", printed("%04x\n", kVendorId)},
          {"idProduct", printed("%04x\n", kProductId)},
          {"bcdDevice", printed("%04x\n", kDeviceRelease)},
          {"manufacturer", std::string(kManufacturerName) + "\n"},
          {"product", std::string(kProductName) + "\n"},
          {"serial", std::string(kSerialNumber) + "\n"},
          {"bDeviceClass", "00\n"},
          {"bDeviceSubClass", "00\n"},
          {"bDeviceProtocol", "00\n"},
          {"bNumConfigurations", "1\n"},
          {"bConfigurationValue", "1\n"},
          {"bNumInterfaces", printed("%2u\n", kInterfaceCount)},
          {"busnum", "1\n"},
          {"devnum", "2\n"},
          {"devpath", "1\n"},
          {"speed", "12\n"},
          {"dev", "189:1\n"},
          {"uevent", "MAJOR=189\nMINOR=1\nDEVNAME=bus/usb/001/002\nDEVTYPE=usb_device\nDRIVER=usb\n" +
                         usbProductLines() + "BUSNUM=001\nDEVNUM=002\n"}};
}

// Class 3 (HID) appears in three forms that have to match: bInterfaceClass, the ic03 of the
// modalias and INTERFACE=3/0/0.
std::vector<Attribute> usbInterfaceAttributes() {
  return {{"bInterfaceNumber", printed("%02x\n", kInterfaceNumber)},
          {"bAlternateSetting", " 0\n"},
          {"bInterfaceClass", "03\n"},
          {"bInterfaceSubClass", "00\n"},
          {"bInterfaceProtocol", "00\n"},
          {"bNumEndpoints", "02\n"},
          {"modalias", interfaceModalias() + "\n"},
          {"uevent", "DEVTYPE=usb_interface\nDRIVER=usbhid\n" + usbProductLines() +
                         printed("INTERFACE=3/0/0\nMODALIAS=%s\n", interfaceModalias().c_str())}};
}

// HID_ID and MODALIAS carry the bus (0003, USB) and the ids padded to eight digits, while the
// folder name from hidDeviceName pads them to four.
std::error_code writeHidDevice(const fs::path& dir, const fs::path& sys) {
  std::error_code ec;
  const std::string uevent = printed("DRIVER=hid-generic\nHID_ID=0003:%08X:%08X\n", kVendorId, kProductId) +
                             "HID_NAME=" + kHidName + "\nHID_PHYS=" + kHidPhys + "\nHID_UNIQ=" + kSerialNumber + "\n" +
                             printed("MODALIAS=hid:b0003g0001v%08Xp%08X\n", kVendorId, kProductId);
  if ((ec = writeAttributes(dir, {{"uevent", uevent}}))) return ec;
  if ((ec = writeFile(dir / "report_descriptor", kConsoleReportDescriptor.data(), kConsoleReportDescriptor.size())))
    return ec;
  if ((ec = linkSubsystem(dir, sys, "bus/hid"))) return ec;
  const fs::path hidraw = dir / "hidraw/hidraw0";
  // Takes the text before the colon, 242 of 242:0, so the constant must contain one. The dev file
  // and the uevent thus share one major number.
  const std::string major(kHidrawMajorMinor, std::strchr(kHidrawMajorMinor, ':'));
  if ((ec = writeAttributes(hidraw, {{"dev", std::string(kHidrawMajorMinor) + "\n"},
                                     {"uevent", "MAJOR=" + major + "\nMINOR=0\nDEVNAME=hidraw0\n"}})))
    return ec;
  if ((ec = linkSubsystem(hidraw, sys, "class/hidraw"))) return ec;
  // A link resolves from the folder that holds it, so ../.. climbs from hidraw/hidraw0 to the HID
  // device's folder.
  fs::create_directory_symlink("../..", hidraw / "device", ec);
  return ec;
}

// The whole USB device: its attributes, its HID interface and the HID device in that.
std::error_code writeUsbDevice(const fs::path& dir, const fs::path& sys) {
  std::error_code ec;
  if ((ec = writeAttributes(dir, usbDeviceAttributes())) || (ec = linkSubsystem(dir, sys, "bus/usb"))) return ec;
  const fs::path interface = dir / kInterfaceName;
  if ((ec = writeAttributes(interface, usbInterfaceAttributes())) || (ec = linkSubsystem(interface, sys, "bus/usb")))
    return ec;
  return writeHidDevice(interface / hidDeviceName(), sys);
}

}  // namespace

// The root comes first in the list, so it is closed to others before anything is made in it.
// Permissions are set on existing folders too. Folders made only on the way, such as sys/class,
// keep default permissions and rely on the root's 0700.
std::error_code ConsoleTree::prepare() const {
  std::error_code ec;
  for (const fs::path& dir :
       {root_, deviceDir(), root_ / "audio", root_ / "input", root_ / "sys/class/hidraw", root_ / "sys/bus/usb",
        root_ / "sys/bus/hid", root_ / kUsbBusDir, root_ / "proc/asound"}) {
    fs::create_directories(dir, ec);
    if (ec) return ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    if (ec) return ec;
  }
  return {};
}

fs::path ConsoleTree::usbDeviceDir() const { return root_ / kUsbBusDir / kUsbDeviceName; }

std::error_code ConsoleTree::writeDeviceEntries() const {
  std::error_code ec;
  // The device is built aside and moved in whole, then the class entry links to it, so a
  // watcher never sees half a device.
  const fs::path device = usbDeviceDir();
  const fs::path staging = device.parent_path() / ".new";
  // Remains of an interrupted run have to go, because creating the subsystem links fails where
  // they already exist.
  fs::remove_all(staging, ec);
  if ((ec = writeUsbDevice(staging, root_ / "sys"))) return ec;
  // The class entry goes before the device it points into. The old device must go as well, since a
  // rename cannot replace a folder that has content. Errors of both removals are not looked at
  // here; what they leave behind makes the rename or the new link fail.
  fs::remove(hidClassEntry(), ec);
  fs::remove_all(device, ec);
  fs::rename(staging, device, ec);
  if (ec) return ec;
  const fs::path hidraw = device / kInterfaceName / hidDeviceName() / "hidraw/hidraw0";
  // Relative to sys/class/hidraw, so the link starts ../../devices/platform/ and stays valid if
  // the whole root is moved.
  fs::create_directory_symlink(hidraw.lexically_relative(hidClassEntry().parent_path()), hidClassEntry(), ec);
  if (ec) return ec;

  // The sound card entry comes after the HID device. If it fails, the HID device stays present
  // until removeDeviceEntries is called.
  char ids[64];
  fs::create_directories(soundCardDir(), ec);
  if (ec) return ec;
  std::snprintf(ids, sizeof ids, "%04x:%04x\n", kVendorId, kProductId);
  if ((ec = writeText(soundCardDir() / "usbid", ids))) return ec;
  return writeText(soundCardDir() / "id", std::string(kCardId) + "\n");
}

// Takes the class entry away first, so it never points at a half-deleted device. Absent entries
// are no error, which makes a call without a written device harmless.
void ConsoleTree::removeDeviceEntries() const {
  std::error_code ec;
  fs::remove(hidClassEntry(), ec);
  fs::remove_all(usbDeviceDir(), ec);
  fs::remove_all(soundCardDir(), ec);
}

}  // namespace vxt::console
