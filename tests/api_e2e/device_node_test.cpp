// The virtual console's hidraw node as any hidraw client sees it, and the device API on it
// where a real console's node misbehaves: refused access, failed reads, slow writes, a
// console that goes away and comes back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "virtual-console/ConsoleIdentity.h"
#include "virtual-console/ConsoleReportDescriptor.h"

namespace vxt::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

constexpr uint32_t kMessage = 0x600;

Note button(uint32_t index, long action) { return {index, kMessage, VXT_NOTIFY_BUTTON, action}; }

// What a call on the node gave: its result, or -errno.
long result(long r) { return r < 0 ? -errno : r; }

// Gives 0 for a timeout and for a failed poll alike. POLLERR and POLLHUP can be in the result
// without being asked for.
short pollEvents(int fd, short events, int timeoutMs) {
  pollfd pfd{fd, events, 0};
  return ::poll(&pfd, 1, timeoutMs) == 1 ? pfd.revents : 0;
}

// A descriptor of the node, closed at the end: the plain client uses nothing of this project.
class Fd {
 public:
  // Takes ownership and accepts the -1 of a failed open, which the bool conversion then reports.
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Leaves -1 behind, so the descriptor is closed once, by the new holder.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// One read gives one report, cut to size. An error or an end of file gives an empty result, which
// differs from any report expected here.
Bytes readReport(int fd, size_t size) {
  Bytes data(size);
  const ssize_t n = ::read(fd, data.data(), data.size());
  data.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return data;
}

class DeviceNodeTest : public VirtualConsoleFixture {
 protected:
  fs::path node() const { return root() / "dev/hidraw0"; }
  // Non-blocking by default, so a missing report fails a test instead of hanging it. O_CLOEXEC
  // keeps the descriptor out of client processes started later.
  Fd openNode(int flags = O_RDWR | O_NONBLOCK) const { return Fd(::open(node().c_str(), flags | O_CLOEXEC)); }
  std::vector<std::string> keystrokes() {
    std::vector<std::string> keys;
    for (const auto& k : state()["keystrokes"].toArray())
      keys.push_back(k.toObject()["key"].toString().toStdString() + (k.toObject()["down"].toBool() ? "v" : "^"));
    return keys;
  }
  bool waitForKeystrokes(size_t count) {
    // At least count, so surplus keystrokes end the wait too and show up in the comparison after
    // it.
    return waitForState([count](const QJsonObject& s) { return s["keystrokes"].toArray().size() >= qsizetype(count); });
  }
};

// The modifier goes down first and comes up last.
const std::vector<std::string> kCtrlB = {"0x11v", "0x42v", "0x42^", "0x11^"};

TEST_F(DeviceNodeTest, APlainClientSeesWhatAHidrawNodeGives) {
  Fd fd = openNode(), second = openNode();
  ASSERT_TRUE(fd) << std::strerror(errno);
  ASSERT_TRUE(second) << std::strerror(errno);

  int descriptorSize = 0;
  ASSERT_EQ(::ioctl(fd.get(), HIDIOCGRDESCSIZE, &descriptorSize), 0);
  EXPECT_EQ(descriptorSize, int(console::kConsoleReportDescriptor.size()));
  hidraw_report_descriptor descriptor{};
  descriptor.size = static_cast<uint32_t>(descriptorSize);
  ASSERT_EQ(::ioctl(fd.get(), HIDIOCGRDESC, &descriptor), 0);
  EXPECT_EQ(Bytes(descriptor.value, descriptor.value + descriptor.size),
            Bytes(console::kConsoleReportDescriptor.begin(), console::kConsoleReportDescriptor.end()));
  hidraw_devinfo info{};
  ASSERT_EQ(::ioctl(fd.get(), HIDIOCGRAWINFO, &info), 0);
  EXPECT_EQ(info.bustype, 3u);  // BUS_USB
  EXPECT_EQ(uint16_t(info.vendor), VXT_VENDOR_ID);
  EXPECT_EQ(uint16_t(info.product), VXT_PRODUCT_ID);
  char name[64] = {}, shortName[4] = {}, phys[64] = {};
  EXPECT_EQ(::ioctl(fd.get(), HIDIOCGRAWNAME(sizeof name), name), long(std::strlen(console::kHidName) + 1));
  EXPECT_STREQ(name, console::kHidName);
  EXPECT_EQ(::ioctl(fd.get(), HIDIOCGRAWNAME(sizeof shortName), shortName), 4);  // cut, without its NUL
  EXPECT_EQ(std::string(shortName, 4), "Velm");
  EXPECT_GT(::ioctl(fd.get(), HIDIOCGRAWPHYS(sizeof phys), phys), 0);

  // Nothing yet: EAGAIN, and poll says writable only.
  EXPECT_EQ(result(::read(fd.get(), name, sizeof name)), -EAGAIN);
  EXPECT_EQ(pollEvents(fd.get(), POLLIN | POLLOUT, 0), POLLOUT);

  // Every open file gets every report, one per read, without the id byte, cut to the buffer.
  ASSERT_EQ(console({"report", "00", "80", "08", "04"}), 0);
  ASSERT_EQ(console({"report", "00", "80", "0a", "01", "ee"}), 0);
  EXPECT_EQ(pollEvents(fd.get(), POLLIN, 5000), POLLIN);
  EXPECT_EQ(readReport(fd.get(), 64), (Bytes{0x80, 0x08, 0x04}));
  EXPECT_EQ(readReport(fd.get(), 2), (Bytes{0x80, 0x0A}));
  EXPECT_EQ(readReport(second.get(), 64), (Bytes{0x80, 0x08, 0x04}));
  EXPECT_EQ(readReport(second.get(), 64), (Bytes{0x80, 0x0A, 0x01, 0xEE}));
  // A report shorter than the descriptor's 3 bytes is dropped, as hid-core drops it.
  ASSERT_EQ(console({"report", "00", "80", "03"}), 0);
  EXPECT_EQ(pollEvents(fd.get(), POLLIN, 200), 0);
  EXPECT_EQ(result(::read(fd.get(), name, sizeof name)), -EAGAIN);

  // Writes: report number first; the device gets the data without a 0 number.
  const Bytes start = {0x00, 0x30, 0x00, 0x00, 0x00};
  EXPECT_EQ(::write(fd.get(), start.data(), start.size()), 5);
  EXPECT_EQ(state()["lastOutputReport"].toString(), "30 00 00 00");
  EXPECT_EQ(result(::write(fd.get(), start.data(), 1)), -EINVAL);

  // A blocking read waits for the next report.
  Fd blocking = openNode(O_RDWR);
  ASSERT_TRUE(blocking);
  ASSERT_EQ(console({"press", "mask-left-voice"}), 0);
  EXPECT_EQ(readReport(blocking.get(), 64), (Bytes{0x80, 0x09, 0x05}));

  // Pulled out: what was queued is still read, then the open files are dead for good, and
  // the node is gone.
  ASSERT_EQ(console({"report", "00", "80", "09", "01"}), 0);
  ASSERT_EQ(pollEvents(fd.get(), POLLIN, 5000), POLLIN);
  ASSERT_EQ(console({"unplug"}), 0);
  EXPECT_EQ(pollEvents(fd.get(), POLLIN, 5000), POLLIN | POLLERR | POLLHUP);
  EXPECT_EQ(readReport(fd.get(), 64), (Bytes{0x80, 0x09, 0x05}));  // the press, queued here too
  EXPECT_EQ(readReport(fd.get(), 64), (Bytes{0x80, 0x09, 0x01}));
  EXPECT_EQ(pollEvents(fd.get(), POLLIN, 5000), POLLERR | POLLHUP);
  EXPECT_EQ(result(::read(fd.get(), name, sizeof name)), -EIO);
  EXPECT_EQ(result(::write(fd.get(), start.data(), start.size())), -ENODEV);
  EXPECT_EQ(result(::ioctl(fd.get(), HIDIOCGRDESCSIZE, &descriptorSize)), -ENODEV);
  EXPECT_FALSE(openNode());
  EXPECT_EQ(errno, ENOENT);
  ASSERT_EQ(console({"plug"}), 0);
  EXPECT_EQ(result(::read(fd.get(), name, sizeof name)), -EIO);
  EXPECT_TRUE(openNode());
}

// The kernel's answers to the report calls, for a device without numbered reports whose
// input report has 3 bytes and its output report 4: the report number comes back in byte 0.
TEST_F(DeviceNodeTest, ReportCallsAndForeignCallsAnswerAsTheKernelsHidraw) {
  Fd fd = openNode();
  ASSERT_TRUE(fd);
  struct Case {
    const char* what;
    unsigned long command;
    Bytes buffer;
    long result;
    Bytes after;
  };
  const std::vector<Case> cases = {
      {"input report", HIDIOCGINPUT(8), {0, 9, 9, 9, 9, 9, 9, 9}, 4, {0, 0, 0, 0, 9, 9, 9, 9}},
      {"input report cut to the buffer", HIDIOCGINPUT(2), {0, 9}, 2, {0, 0}},
      {"output report", HIDIOCGOUTPUT(8), {0, 9, 9, 9, 9, 9, 9, 9}, 5, {0, 0, 0, 0, 0, 9, 9, 9}},
      {"a one-byte buffer", HIDIOCGINPUT(1), {0}, -EINVAL, {0}},
      {"setting the input report", HIDIOCSINPUT(4), {0, 1, 2, 3}, -EPIPE, {0, 1, 2, 3}},
      {"feature report", HIDIOCGFEATURE(8), Bytes(8), -EPIPE, Bytes(8)},
      {"output report out of band", HIDIOCSOUTPUT(5), {0, 0x30, 0, 0, 7}, 5, {0, 0x30, 0, 0, 7}},
      {"an unknown read call", _IOR('H', 0x7F, int), Bytes(4), -ENOTTY, Bytes(4)},
      {"an unknown write call", _IOW('H', 0x7F, int), Bytes(4), -EINVAL, Bytes(4)},
      {"another driver's call", _IOR('U', 0x01, int), Bytes(4), -EINVAL, Bytes(4)},
      {"a terminal's call", TCGETS, Bytes(64), -EINVAL, Bytes(64)},
  };
  for (const Case& c : cases) {
    Bytes buffer = c.buffer;
    EXPECT_EQ(result(::ioctl(fd.get(), c.command, buffer.data())), c.result) << c.what;
    EXPECT_EQ(buffer, c.after) << c.what;
  }
  EXPECT_EQ(state()["lastOutputReport"].toString(), "30 00 00 07");
}

TEST_F(DeviceNodeTest, AFullQueueDropsNewReportsForThatFileAndASignalEndsABlockedRead) {
  Fd fd = openNode();
  ASSERT_TRUE(fd);
  char number[3];
  for (int i = 0; i < 66; ++i) {
    std::snprintf(number, sizeof number, "%02x", i);
    ASSERT_EQ(console({"report", "00", "80", "08", number}), 0);
  }
  // 63 reports: the kernel's ring of 64 keeps one slot free.
  for (int i = 0; i < 63; ++i) ASSERT_EQ(readReport(fd.get(), 64), (Bytes{0x80, 0x08, uint8_t(i)})) << i;
  uint8_t byte;
  EXPECT_EQ(result(::read(fd.get(), &byte, 1)), -EAGAIN);

  // A signal ends a blocking read with EINTR, as with the kernel's node.
  struct sigaction action {};
  action.sa_handler = [](int) {};
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);  // no SA_RESTART
  Fd blocking = openNode(O_RDWR);
  std::atomic<long> got{0};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    got = result(::read(blocking.get(), &byte, 1));
    done = true;
  });
  // Again and again, in case a signal comes before the read is waiting.
  for (int i = 0; i < 200 && !done; ++i) {
    std::this_thread::sleep_for(50ms);
    ::pthread_kill(reader.native_handle(), SIGUSR1);
  }
  reader.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(got.load(), -EINTR);
}

TEST_F(DeviceNodeTest, SysfsEntriesAreLaidOutAsTheKernelLaysThemOut) {
  const fs::path entry = root() / "sys/class/hidraw/hidraw0";
  ASSERT_TRUE(fs::is_symlink(entry));
  const fs::path target = fs::canonical(entry);
  EXPECT_EQ(target.filename(), "hidraw0");
  EXPECT_EQ(target.parent_path().filename(), "hidraw");
  char hidName[32];
  std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.0001", VXT_VENDOR_ID, VXT_PRODUCT_ID);
  EXPECT_EQ(fs::canonical(entry / "device").filename(), hidName);
  std::ifstream dev(entry / "dev"), uevent(entry / "uevent"), hidUevent(entry / "device/uevent");
  std::string majorMinor, text((std::istreambuf_iterator<char>(uevent)), {}),
      hidText((std::istreambuf_iterator<char>(hidUevent)), {});
  dev >> majorMinor;
  EXPECT_NE(majorMinor.find(':'), std::string::npos);
  EXPECT_NE(text.find("DEVNAME=hidraw0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MAJOR=" + majorMinor.substr(0, majorMinor.find(':')) + "\n"), std::string::npos) << text;
  char hidId[40];
  std::snprintf(hidId, sizeof hidId, "HID_ID=0003:%08X:%08X\n", VXT_VENDOR_ID, VXT_PRODUCT_ID);
  EXPECT_NE(hidText.find(hidId), std::string::npos) << hidText;
  EXPECT_EQ(fs::file_size(entry / "device/report_descriptor"), console::kConsoleReportDescriptor.size());
  char hidModalias[64];
  std::snprintf(hidModalias, sizeof hidModalias, "MODALIAS=hid:b0003g0001v%08Xp%08X\n", VXT_VENDOR_ID, VXT_PRODUCT_ID);
  EXPECT_NE(hidText.find(hidModalias), std::string::npos) << hidText;

  // The USB parents, which udev's rules (ATTRS{idVendor}) and hwdb (MODALIAS) match on.
  const fs::path interface = fs::canonical(entry / "device/..");
  const fs::path usbDevice = interface.parent_path();
  auto contents = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  char ids[16], modalias[64];
  std::snprintf(ids, sizeof ids, "%04x\n", VXT_VENDOR_ID);
  EXPECT_EQ(contents(usbDevice / "idVendor"), ids);
  std::snprintf(ids, sizeof ids, "%04x\n", VXT_PRODUCT_ID);
  EXPECT_EQ(contents(usbDevice / "idProduct"), ids);
  EXPECT_EQ(contents(usbDevice / "product"), "Velmora Voxtrel\n");
  EXPECT_NE(contents(usbDevice / "uevent").find("DEVTYPE=usb_device\n"), std::string::npos);
  EXPECT_EQ(fs::canonical(usbDevice / "subsystem").filename(), "usb");
  EXPECT_EQ(interface.filename().string().rfind(usbDevice.filename().string() + ":1.", 0), 0u) << interface;
  EXPECT_EQ(contents(interface / "bInterfaceClass"), "03\n");
  EXPECT_EQ(contents(interface / "bInterfaceNumber").size(), 3u);
  std::snprintf(modalias, sizeof modalias, "usb:v%04Xp%04Xd", VXT_VENDOR_ID, VXT_PRODUCT_ID);
  EXPECT_EQ(contents(interface / "modalias").rfind(modalias, 0), 0u) << contents(interface / "modalias");
  const std::string interfaceEvent = contents(interface / "uevent");
  for (const char* line : {"DEVTYPE=usb_interface\n", "DRIVER=usbhid\n", "INTERFACE=3/0/0\n"})
    EXPECT_NE(interfaceEvent.find(line), std::string::npos) << line << interfaceEvent;
  EXPECT_NE(interfaceEvent.find("MODALIAS=" + contents(interface / "modalias")), std::string::npos) << interfaceEvent;

  // Unplugged, the whole USB device goes, as the kernel removes it.
  ASSERT_EQ(console({"unplug"}), 0);
  EXPECT_FALSE(fs::exists(usbDevice));
}

TEST_F(DeviceNodeTest, ANodeRefusedAtStartIsUsedOnceItsPermissionsAllowIt) {
  fs::permissions(node(), fs::perms::none, fs::perm_options::replace);
  ASSERT_FALSE(openNode());
  // Confirms that the refusal comes from the permissions and not from a missing node.
  ASSERT_EQ(errno, EACCES);
  ClientProcess c;
  // The client is registered all the same and gets an index; it just has no device yet.
  ASSERT_EQ(c.open(kMessage).result, VXT_OK_NO_DEVICE);
  EXPECT_EQ(c.collect(500ms), std::vector<Note>{});
  EXPECT_EQ(state()["outputReports"].toInteger(), 0);

  fs::permissions(node(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  // Nothing was unplugged: the change of permissions alone must lead to the ready note.
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kMessage, VXT_NOTIFY_DEVICE_READY, 0}}));
  ASSERT_TRUE(waitForDeviceOpened(1));
  press("mask-left-voice");
  EXPECT_EQ(lastOf(c.wait(2)), button(1, 8));
}

TEST_F(DeviceNodeTest, AReadErrorPostsAReleaseAndReadingGoesOn) {
  ClientProcess c;
  ASSERT_EQ(c.open(kMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  ASSERT_EQ(console({"hold", "A"}), 0);
  EXPECT_EQ(c.wait(1), (std::vector<Note>{button(1, 12)}));
  // The failed read posts code 0, a release code: the held button is let go.
  ASSERT_EQ(console({"fail-read"}), 0);
  // 13 is the release that belongs to 12, although nobody let go of the button.
  EXPECT_EQ(c.wait(1), (std::vector<Note>{button(1, 13)}));
  press("mask-left-voice");
  EXPECT_EQ(lastOf(c.wait(2)), button(1, 8));
}

TEST_F(DeviceNodeTest, AStartReportTheDeviceIsSlowToTakeBlocksNothing) {
  // Output reports now take three seconds to be accepted, enough for a whole press to happen
  // meanwhile.
  ASSERT_EQ(console({"write-delay", "3000"}), 0);
  ClientProcess c;
  ASSERT_EQ(c.open(kMessage).result, VXT_OK);
  // Waits for the reader, because the start report itself is the part being held back.
  ASSERT_TRUE(waitForState([](const QJsonObject& s) { return s["hidReaders"].toInt() == 1; }));
  // The write is still with the device, yet the buttons work.
  press("mask-left-voice");
  EXPECT_EQ(lastOf(c.wait(2)), button(1, 8));
  // Proves that the press above went through during the write and not after it.
  EXPECT_EQ(state()["outputReports"].toInteger(), 0);
  EXPECT_TRUE(waitForState([](const QJsonObject& s) { return s["lastOutputReport"].toString() == "30 00 00 00"; }));
  EXPECT_EQ(c.close(1), VXT_OK);
}

TEST_F(DeviceNodeTest, TheFirstShortcutAfterAHandOverArrives) {
  ClientProcess a, b;
  ASSERT_EQ(a.open(kMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  ASSERT_EQ(b.open(kMessage).result, VXT_OK);
  // b has opened as well, yet there is one keyboard: a client that does not own the device makes
  // none.
  EXPECT_EQ(state()["keyboards"].toInt(), 1);  // made when a became the owner
  ASSERT_EQ(a.close(1), VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(2));
  // a's keyboard goes and b's comes, so the count has to settle at one again before the press.
  EXPECT_TRUE(waitForState([](const QJsonObject& s) { return s["keyboards"].toInt() == 1; }));
  press("ctrl-b");
  EXPECT_EQ(lastOf(b.wait(1)), button(2, 23));
  ASSERT_TRUE(waitForKeystrokes(kCtrlB.size()));
  EXPECT_EQ(keystrokes(), kCtrlB);
  EXPECT_EQ(state()["lostKeystrokes"].toInteger(), 0);  // none sent before the desktop saw the keyboard
}

TEST_F(DeviceNodeTest, AConsoleRestartedWhileClientsRunBringsButtonsAndKeystrokesBack) {
  ClientProcess c;
  ASSERT_EQ(c.open(kMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  ASSERT_EQ(console({"stop"}), 0);
  // To a client, stopping the console looks like unplugging it.
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kMessage, VXT_NOTIFY_DEVICE_REMOVED, 0}}));
  ASSERT_EQ(console({"start"}), 0);
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kMessage, VXT_NOTIFY_DEVICE_READY, 0}}));
  // The count is 1 again and not 2, because the restarted console counts openings afresh.
  ASSERT_TRUE(waitForDeviceOpened(1));
  press("ctrl-b");
  EXPECT_EQ(lastOf(c.wait(1)), button(1, 23));
  // The shortcut shows that the keyboard was made anew too, not just the button reading.
  ASSERT_TRUE(waitForKeystrokes(kCtrlB.size()));
  EXPECT_EQ(keystrokes(), kCtrlB);
}

}  // namespace
}  // namespace vxt::test
