/*
 * Exercises the hidraw backend without hardware: listing interfaces, reading their ids and report
 * lengths, and opening, reading, writing and stopping a device. FakeTree lays out sysfs and /dev
 * in a temporary directory, and the calls under test get that root or paths below it. FifoDevice
 * puts a FIFO where the device node belongs and opens a HidrawDevice on it, while the test keeps
 * its own descriptor of the same FIFO. Reports of both directions share that one pipe, so a test
 * has to take out what one side wrote before it uses the other direction.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/QuietThread.h"
#include "platform/core/UniqueFd.h"
#include "platform/hid/HidError.h"
#include "platform/hid/HidrawDevice.h"
#include "platform/hid/HidrawEnumeration.h"
#include "platform/support/TempDir.h"
#include "virtual-console/ConsoleReportDescriptor.h"

namespace vxt::platform {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// HID_ID holds bus, vendor and product in hex, so this text has to yield vendor 0x1D5A and product
// 0x4B01, with the lines around it passed over.
const std::string kConsoleUevent =
    "DRIVER=hid-generic\nHID_ID=0003:00001D5A:00004B01\nHID_NAME=Karaoke Console\nHID_PHYS=usb-0000:00:14.0-2/input3\n";
const std::string kKeyboardUevent = "DRIVER=hid-generic\nHID_ID=0003:0000046D:0000C31C\nHID_NAME=Keyboard\n";
const Bytes kConsoleDescriptor(vxt::console::kConsoleReportDescriptor.begin(),
                               vxt::console::kConsoleReportDescriptor.end());
// One input report with id 1 (two bytes) and one output report with id 2 (one byte).
const Bytes kReportIdDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x85, 0x01,
                                   0x95, 0x02, 0x81, 0x02, 0x85, 0x02, 0x95, 0x01, 0x91, 0x02, 0xC0};
const Bytes kBootKeyboard = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15,
                             0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08,
                             0x81, 0x01, 0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91,
                             0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06, 0x75, 0x08, 0x15, 0x00,
                             0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};

// Takes an explicit size so that zero bytes inside a descriptor reach the file. The stream closes
// on return, so a reader that comes afterwards finds the whole content.
void writeFile(const fs::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A device root laid out as sysfs and /dev are: sys/class/hidraw/<name>/device/{uevent,
// report_descriptor} and dev/<name>.
class FakeTree {
 public:
  FakeTree() {
    fs::create_directories(dir_ / "sys/class/hidraw");
    fs::create_directories(dir_ / "dev");
  }
  const fs::path& root() const { return dir_.path(); }

  // With `linked` the class entry is a symlink into sys/devices, as in the real sysfs.
  HidInterface add(const std::string& name, const std::string& uevent, const Bytes& descriptor, bool linked = false) {
    const fs::path entry = root() / "sys/class/hidraw" / name;
    const fs::path dir = linked ? root() / "sys/devices/usb1/1-2/1-2:1.3/hidraw" / name : entry;
    fs::create_directories(dir / "device");
    // The attribute files lie in the target and the class entry merely points there, so a listing
    // that accepts plain directories alone would miss this interface.
    if (linked) fs::create_directory_symlink(dir, entry);
    writeFile(dir / "device/uevent", uevent.data(), uevent.size());
    writeFile(dir / "device/report_descriptor", descriptor.data(), descriptor.size());
    // The node path is named but not created; fifo() does that. A test can therefore open an
    // interface whose node is still absent.
    return {name, entry, root() / "dev" / name};
  }

  // A node with a character device's stream semantics, so the hidraw rules apply to it.
  UniqueFd fifo(const std::string& name) const {
    const fs::path path = root() / "dev" / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // On Linux, O_RDWR opens a FIFO without waiting for a peer and keeps both ends alive, so
    // neither side sees end of file. O_NONBLOCK lets the loops that fill or drain the pipe end
    // when it is full or empty.
    return UniqueFd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  }

 private:
  test::TempDir dir_;
};

// Waits up to 10 s and gives an empty vector on a time-out or failed read, so a missing report
// fails the comparison instead of hanging the test. One read takes whatever is queued up to `max`:
// two reports left in the pipe would come back joined.
Bytes receive(int fd, std::size_t max = 1024) {
  pollfd pfd{fd, POLLIN, 0};
  if (::poll(&pfd, 1, 10000) != 1) return {};
  Bytes data(max);
  const ssize_t n = ::read(fd, data.data(), data.size());
  data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return data;
}

TEST(HidrawEnumeration, ListsInterfacesInNumberOrderWithTheirAttributesAndCaps) {
  FakeTree tree;
  // Added out of order on purpose. Sorted as text, hidraw10 would come before hidraw2; the
  // expected order compares the numbers.
  tree.add("hidraw10", kConsoleUevent, kConsoleDescriptor, /*linked=*/true);
  tree.add("hidraw2", kKeyboardUevent, kBootKeyboard);
  tree.add("hidraw3", kConsoleUevent, kConsoleDescriptor);
  // An entry in the class directory that is no hidraw interface must be left out, which keeps the
  // count below at three.
  fs::create_directories(tree.root() / "sys/class/hidraw/power");

  std::error_code ec;
  const auto interfaces = enumerateHidInterfaces(tree.root(), ec);
  ASSERT_FALSE(ec) << ec.message();
  ASSERT_EQ(interfaces.size(), 3u);
  EXPECT_EQ(interfaces[0].name, "hidraw2");
  EXPECT_EQ(interfaces[1].name, "hidraw3");
  EXPECT_EQ(interfaces[2].name, "hidraw10");
  EXPECT_EQ(interfaces[2].node, tree.root() / "dev/hidraw10");

  const uint16_t expectedIds[][2] = {{0x046D, 0xC31C}, {0x1D5A, 0x4B01}, {0x1D5A, 0x4B01}};
  // Input and output lengths include the report id byte even when the descriptor declares no ids:
  // the console's 3 data bytes in make 4, and the keyboard's 8 make 9.
  const uint16_t expectedLengths[][2] = {{9, 2}, {4, 5}, {4, 5}};
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    SCOPED_TRACE(interfaces[i].name);
    const auto attributes = readHidAttributes(interfaces[i], ec);
    ASSERT_TRUE(attributes) << ec.message();
    EXPECT_EQ(attributes->vendorId, expectedIds[i][0]);
    EXPECT_EQ(attributes->productId, expectedIds[i][1]);
    const auto caps = readHidCaps(interfaces[i], ec);
    ASSERT_TRUE(caps) << ec.message();
    EXPECT_EQ(caps->inputReportByteLength, expectedLengths[i][0]);
    EXPECT_EQ(caps->outputReportByteLength, expectedLengths[i][1]);
  }
}

// A missing class directory counts as an empty list, not as an error.
TEST(HidrawEnumeration, NoHidrawClassMeansNoInterfaces) {
  test::TempDir empty;
  std::error_code ec;
  EXPECT_TRUE(enumerateHidInterfaces(empty.path(), ec).empty());
  EXPECT_FALSE(ec);
}

TEST(HidrawEnumeration, RejectsBadUeventsAndDescriptors) {
  FakeTree tree;
  struct Case {
    std::string uevent;
    std::error_code error;
  };
  const std::error_code bad = HidError::BadHidId;
  // In order: no HID_ID line, too few fields, too many, a vendor above 16 bits, a character that
  // is not hex, a field longer than eight digits, and an empty field. The last case shows that
  // lower case and a missing final newline are accepted.
  const Case cases[] = {
      {"DRIVER=hid-generic\n", bad},
      {"HID_ID=0003:00001D5A\n", bad},
      {"HID_ID=0003:00001D5A:00004B01:0001\n", bad},
      {"HID_ID=0003:00011D5A:00004B01\n", bad},
      {"HID_ID=0003:0000XD5A:00004B01\n", bad},
      {"HID_ID=0003:000000001D5A:00004B01\n", bad},
      {"HID_ID=0003::00004B01\n", bad},
      {"HID_ID=0003:00001d5a:00004b01", {}},  // lower case, no final newline
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uevent);
    // The cases reuse one name, so the entry of the previous case is removed before the next is
    // built.
    fs::remove_all(tree.root() / "sys/class/hidraw/hidraw0");
    const auto interface = tree.add("hidraw0", c.uevent, kConsoleDescriptor);
    std::error_code ec;
    const auto attributes = readHidAttributes(interface, ec);
    EXPECT_EQ(ec, c.error) << ec.message();
    // The result and the error code must agree: a value exactly when there is no error.
    EXPECT_EQ(attributes.has_value(), !c.error);
    if (attributes) {
      EXPECT_EQ(attributes->vendorId, 0x1D5A);
      EXPECT_EQ(attributes->productId, 0x4B01);
    }
  }

  std::error_code ec;
  // Built by hand because add() would create the files. The system's own error has to come through
  // here, not BadHidId.
  const HidInterface missing{"hidraw9", tree.root() / "sys/class/hidraw/hidraw9", tree.root() / "dev/hidraw9"};
  EXPECT_FALSE(readHidAttributes(missing, ec));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);

  // One byte more than the 4096 that Linux allows for a HID report descriptor.
  Bytes huge(4097, 0);
  EXPECT_FALSE(readHidCaps(tree.add("hidraw4", kConsoleUevent, huge), ec));
  EXPECT_EQ(ec, make_error_code(HidError::DescriptorTooLarge));
  // Opens a collection and never ends it, so the parser's own error has to pass through
  // readHidCaps.
  EXPECT_FALSE(readHidCaps(tree.add("hidraw5", kConsoleUevent, {0xA1, 0x01}), ec));
  EXPECT_EQ(ec, make_error_code(HidError::UnbalancedCollection));
}

// A device open on a FIFO that stands for its node: the test writes the reports the
// device reads, and reads the reports it writes.
struct FifoDevice {
  explicit FifoDevice(const Bytes& descriptor)
      : interface(tree.add("hidraw0", kConsoleUevent, descriptor)),
        node(tree.fifo("hidraw0")),
        device(HidrawDevice::open(interface, ec)) {}
  // Declaration order matters, since members are initialised in it: the tree and its files, then
  // the FIFO, then `ec`, which open() fills while `device` is initialised. Destruction runs
  // backwards, so the device goes before the node and the tree.
  FakeTree tree;
  HidInterface interface;
  UniqueFd node;
  std::error_code ec;
  std::unique_ptr<HidrawDevice> device;
};

// The input thread's three kinds of thread: one that takes every signal, one of the
// library's that blocks them all (its reads wait in poll), and the library's input
// thread, which takes the wake signal alone (its reads block in the kernel's read).
struct ReaderThread {
  const char* name;
  std::function<std::thread(std::function<void()>)> start;
};
// The stop test runs the same body on each kind, because the signal mask of the calling thread
// decides how a blocked read can be woken.
const ReaderThread kReaderThreads[] = {
    {"plain thread", [](std::function<void()> body) { return std::thread(std::move(body)); }},
    {"quiet thread", [](std::function<void()> body) { return startQuietThread(std::move(body)); }},
    {"quiet thread taking the wake signal",
     [](std::function<void()> body) { return startQuietThread(std::move(body), HidrawDevice::wakeSignal()); }},
};

TEST(HidrawDevice, StopWakesABlockedReaderAndFailsLaterCalls) {
  for (const ReaderThread& kind : kReaderThreads) {
    SCOPED_TRACE(kind.name);
    FifoDevice fifo(kConsoleDescriptor);
    ASSERT_TRUE(fifo.device) << fifo.ec.message();
    std::error_code& ec = fifo.ec;
    const UniqueFd& node = fifo.node;
    auto& device = fifo.device;

    // Two promises split the reader's work into steps the test can wait for: `first` carries the
    // bytes of the read that succeeds, `second` the error of the read that stop() ends.
    std::promise<Bytes> first;
    std::promise<std::error_code> second;
    std::thread reader = kind.start([&] {
      // Local to the thread, so the reader does not share `fifo.ec` with the test thread.
      std::error_code readError;
      Bytes buffer(1024);
      buffer.resize(device->read(buffer, std::chrono::milliseconds(-1), readError));
      first.set_value(buffer);
      device->read(buffer, std::chrono::milliseconds(-1), readError);
      second.set_value(readError);
    });
    auto report = first.get_future();
    EXPECT_EQ(report.wait_for(50ms), std::future_status::timeout);  // blocked without a time-out
    const Bytes raw = {0x80, 0x08, 0x04};
    ASSERT_EQ(::write(node.get(), raw.data(), raw.size()), 3);
    ASSERT_EQ(report.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(report.get(), (Bytes{0x00, 0x80, 0x08, 0x04}));

    auto ended = second.get_future();
    // Still waiting after 50 ms: no second report was written, so nothing but stop() can end this
    // read.
    EXPECT_EQ(ended.wait_for(50ms), std::future_status::timeout);
    const auto stopping = std::chrono::steady_clock::now();
    device->stop();
    // stop() itself must return promptly even though another thread is inside read().
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
    ASSERT_EQ(ended.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(ended.get(), std::errc::operation_canceled);
    reader.join();

    // The stop is lasting: later reads fail with the same error whether or not they have a
    // time-out, and so does a write of a full-length report.
    Bytes buffer(16);
    EXPECT_EQ(device->read(buffer, 10s, ec), 0u);
    EXPECT_EQ(ec, std::errc::operation_canceled);
    EXPECT_EQ(device->read(buffer, std::chrono::milliseconds(-1), ec), 0u);
    EXPECT_EQ(ec, std::errc::operation_canceled);
    EXPECT_EQ(device->write(Bytes{0x00, 0x30, 0, 0, 0}, 10s), std::errc::operation_canceled);
  }
}

TEST(HidrawDevice, HidrawNodeAddsAndDropsTheMissingReportId) {
  FifoDevice fifo(kConsoleDescriptor);
  ASSERT_TRUE(fifo.device) << fifo.ec.message();
  std::error_code& ec = fifo.ec;
  const UniqueFd& node = fifo.node;
  auto& device = fifo.device;

  // hidraw hands out the report without id byte; the caller sees it in the Windows form.
  const Bytes raw = {0x80, 0x08, 0x04};
  ASSERT_EQ(::write(node.get(), raw.data(), raw.size()), 3);
  // Filled with 0xAA so that the leading 0x00 checked below must have been put there by read().
  Bytes buffer(1024, 0xAA);
  ASSERT_EQ(device->read(buffer, 10s, ec), 4u) << ec.message();
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{0x00, 0x80, 0x08, 0x04}));

  // The kernel takes the report number in byte 0, also when it is 0.
  EXPECT_FALSE(device->write(Bytes{0x00, 0x30, 0x00, 0x00, 0x00}, 100ms));
  // Reads the FIFO back and finds five bytes: the leading zero is not stripped on the way out.
  EXPECT_EQ(receive(node.get()), (Bytes{0x00, 0x30, 0x00, 0x00, 0x00}));
  // The console's descriptor declares no report ids, so a report that starts with anything but 0
  // is refused. Nothing may reach the pipe.
  EXPECT_EQ(device->write(Bytes{0x01, 0x30}, 100ms), make_error_code(HidError::BadReportId));
  Bytes one(1);
  device->read(one, 0ms, ec);
  EXPECT_EQ(ec, std::errc::invalid_argument);  // no room for a report after the id byte
}

TEST(HidrawDevice, HidrawNodeWithReportIdsPassesReportsThrough) {
  FifoDevice fifo(kReportIdDescriptor);
  ASSERT_TRUE(fifo.device) << fifo.ec.message();
  std::error_code& ec = fifo.ec;
  const UniqueFd& node = fifo.node;
  auto& device = fifo.device;
  EXPECT_TRUE(device->caps().usesReportIds);

  // Id 1 and its two data bytes. As the id is already in the raw report, read() must return these
  // 3 bytes and not put a 0 in front.
  const Bytes input = {0x01, 0x12, 0x34};
  ASSERT_EQ(::write(node.get(), input.data(), input.size()), 3);
  Bytes buffer(64);
  ASSERT_EQ(device->read(buffer, 10s, ec), 3u) << ec.message();
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), input);
  EXPECT_FALSE(device->write(Bytes{0x02, 0x30}, 100ms));
  EXPECT_EQ(receive(node.get()), (Bytes{0x02, 0x30}));
}

TEST(HidrawDevice, OpenWaitsBrieflyForTheNodeToAppear) {
  FakeTree tree;
  const auto interface = tree.add("hidraw0", kConsoleUevent, kConsoleDescriptor);
  std::error_code ec;
  // With no node at all, open() must give up in the end and report the missing file.
  EXPECT_FALSE(HidrawDevice::open(interface, ec));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);

  // Create the node right after open has read the descriptor, that is while it is
  // looking for the node.
  UniqueFd inotify(::inotify_init1(IN_CLOEXEC));
  // IN_CLOSE_NOWRITE fires when a file opened for reading is closed, which marks the end of the
  // descriptor read. The watch is set after the failed open above, whose own close would otherwise
  // trigger it, and before the second open starts.
  ASSERT_GE(
      ::inotify_add_watch(inotify.get(), (interface.sysDir / "device/report_descriptor").c_str(), IN_CLOSE_NOWRITE), 0);
  auto opener = std::async(std::launch::async, [&] {
    std::error_code openError;
    return HidrawDevice::open(interface, openError) != nullptr;
  });
  pollfd pfd{inotify.get(), POLLIN, 0};
  ASSERT_EQ(::poll(&pfd, 1, 10000), 1);
  const UniqueFd node = tree.fifo("hidraw0");
  ASSERT_EQ(opener.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(opener.get());
}

TEST(HidrawDevice, AWriteTheDeviceDoesNotTakeTimesOutWithoutBlockingTheCaller) {
  FifoDevice fifo(kConsoleDescriptor);
  ASSERT_TRUE(fifo.device) << fifo.ec.message();
  const UniqueFd& node = fifo.node;
  auto& device = fifo.device;
  // A full pipe takes nothing more, as a device that does not answer.
  const Bytes filler(4096, 0xEE);
  // Linux takes a 4096-byte pipe write whole or not at all, and the pipe's capacity is a multiple
  // of that, so the loop ends with no room even for a five-byte report.
  while (::write(node.get(), filler.data(), filler.size()) > 0) {
  }
  const Bytes start = {0x00, 0x30, 0x00, 0x00, 0x00};
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(device->write(start, 100ms), std::errc::timed_out);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  // The write that timed out is still pending, so a second one is turned away at once as busy
  // instead of being queued behind it.
  EXPECT_EQ(device->write(start, 100ms), std::errc::device_or_resource_busy);

  // Once the device takes it, the pending write ends and the next one goes through.
  Bytes drain(65536);
  while (::read(node.get(), drain.data(), drain.size()) > 0) {
  }
  // Retries while the old write is still finishing, at most 1000 times with 10 ms between tries.
  // The call that ends the loop may itself have put a report into the pipe.
  for (int i = 0; i < 1000 && device->write(start, 100ms) == std::errc::device_or_resource_busy; ++i)
    std::this_thread::sleep_for(10ms);
  // Removes the reports of the pending write and of the loop, so that the final comparison sees
  // exactly one.
  while (::read(node.get(), drain.data(), drain.size()) > 0) {
  }
  EXPECT_FALSE(device->write(start, 1s));
  EXPECT_EQ(receive(node.get()), start);
}

}  // namespace
}  // namespace vxt::platform
