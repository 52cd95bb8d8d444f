// The shortcut keys through the kernel's own uinput, read back from the event device it
// makes, as a desktop reads them: the console is a USB device, nothing has a device root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

namespace vxt::test {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kMessage = 0x600;
constexpr const char* kKeyboardName = "Velmora Voxtrel shortcut keys";

struct KeyEvent {
  unsigned code;
  int value;
  bool operator==(const KeyEvent&) const = default;
};
const std::vector<KeyEvent> kCtrlB = {{KEY_LEFTCTRL, 1}, {KEY_B, 1}, {KEY_B, 0}, {KEY_LEFTCTRL, 0}};
const std::vector<KeyEvent> kCtrlShiftS = {{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}, {KEY_S, 1},
                                           {KEY_S, 0},        {KEY_LEFTSHIFT, 0}, {KEY_LEFTCTRL, 0}};

std::string describe(const std::vector<KeyEvent>& events) {
  std::string text;
  for (const KeyEvent& e : events)
    text += std::string(libevdev_event_code_get_name(EV_KEY, e.code)) + "=" + std::to_string(e.value) + " ";
  return text;
}

// The library's keyboard as the desktop sees it: its event device, opened with libevdev.
class EventDevice {
 public:
  // Waits for the keyboard's event device to appear (not `other`, which is going away).
  static std::unique_ptr<EventDevice> find(const EventDevice* other, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator("/dev/input", ec)) {
        if (entry.path().filename().string().rfind("event", 0) != 0) continue;
        auto device = open(entry.path());
        if (device && device->name() == kKeyboardName && !(other && device->sysName() == other->sysName()))
          return device;
      }
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return nullptr;
  }
  ~EventDevice() {
    libevdev_free(dev_);
    ::close(fd_);
  }
  std::string name() const { return libevdev_get_name(dev_); }
  // The input device in sysfs (.../inputN/eventM), as it was at the open: a new keyboard
  // is a new inputN, whichever event node it gets.
  const std::string& sysName() const { return sysName_; }
  // The key events of `count` presses and releases; ends early when the device is gone.
  std::vector<KeyEvent> keys(size_t count, std::chrono::milliseconds timeout = 10s) {
    std::vector<KeyEvent> events;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      input_event ev;
      int rc;
      while ((rc = libevdev_next_event(dev_, LIBEVDEV_READ_FLAG_NORMAL, &ev)) == LIBEVDEV_READ_STATUS_SUCCESS) {
        if (ev.type == EV_KEY) events.push_back({ev.code, ev.value});
      }
      if (rc == -ENODEV) break;
    }
    return events;
  }
  // The device went away: reading it answers ENODEV.
  bool vanished(std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      input_event ev;
      if (libevdev_next_event(dev_, LIBEVDEV_READ_FLAG_NORMAL, &ev) == -ENODEV) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

 private:
  EventDevice(int fd, libevdev* dev) : fd_(fd), dev_(dev) {
    struct stat st {};
    std::error_code ec;
    if (::fstat(fd_, &st) == 0)
      sysName_ = std::filesystem::canonical(
                     "/sys/dev/char/" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)), ec)
                     .string();
  }
  static std::unique_ptr<EventDevice> open(const std::filesystem::path& node) {
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    libevdev* dev = nullptr;
    if (libevdev_new_from_fd(fd, &dev) < 0) {
      ::close(fd);
      return nullptr;
    }
    return std::unique_ptr<EventDevice>(new EventDevice(fd, dev));
  }
  int fd_;
  libevdev* dev_;
  std::string sysName_;
};

class KernelKeystrokesTest : public VirtualConsoleFixture {
 protected:
  void SetUp() override {
    ::setenv("VXT_TEST_CONSOLE_FORM", "usb", 1);
    VirtualConsoleFixture::SetUp();
  }
  void TearDown() override {
    VirtualConsoleFixture::TearDown();
    ::unsetenv("VXT_TEST_CONSOLE_FORM");
  }
};

TEST_F(KernelKeystrokesTest, TheFirstShortcutAfterStartUpArrivesAsTheChordInOrder) {
  ClientProcess c;
  ASSERT_EQ(c.open(kMessage).result, VXT_OK);
  auto keyboard = EventDevice::find(nullptr);
  ASSERT_TRUE(keyboard) << "no event device named \"" << kKeyboardName << "\" came";
  press("ctrl-shift-s");
  EXPECT_EQ(lastOf(c.wait(1)).code, VXT_NOTIFY_BUTTON);
  std::vector<KeyEvent> keys = keyboard->keys(kCtrlShiftS.size());
  EXPECT_EQ(keys, kCtrlShiftS) << describe(keys);
  press("ctrl-b");
  keys = keyboard->keys(kCtrlB.size());
  EXPECT_EQ(keys, kCtrlB) << describe(keys);
}

// The new owner makes a keyboard of its own; the old one's device goes with its owner.
TEST_F(KernelKeystrokesTest, TheFirstShortcutAfterAHandOverArrivesOnTheNewOwnersKeyboard) {
  ClientProcess a, b;
  ASSERT_EQ(a.open(kMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  auto first = EventDevice::find(nullptr);
  ASSERT_TRUE(first);
  ASSERT_EQ(b.open(kMessage).result, VXT_OK);
  ASSERT_EQ(a.close(1), VXT_OK);
  EXPECT_TRUE(first->vanished());
  ASSERT_TRUE(waitForDeviceOpened(2));
  auto second = EventDevice::find(first.get());
  ASSERT_TRUE(second) << "the new owner made no keyboard";
  press("ctrl-b");
  EXPECT_EQ(lastOf(b.wait(1)).code, VXT_NOTIFY_BUTTON);
  std::vector<KeyEvent> keys = second->keys(kCtrlB.size());
  EXPECT_EQ(keys, kCtrlB) << describe(keys);
}

// Pulled out and plugged in again, the owner's keyboard is made anew with the device.
TEST_F(KernelKeystrokesTest, AKeyboardIsRemadeAfterItsEventDeviceVanished) {
  ClientProcess c;
  ASSERT_EQ(c.open(kMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  auto first = EventDevice::find(nullptr);
  ASSERT_TRUE(first);
  ASSERT_EQ(console({"unplug"}), 0);
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kMessage, VXT_NOTIFY_DEVICE_REMOVED, 0}}));
  ASSERT_EQ(console({"plug"}), 0);
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kMessage, VXT_NOTIFY_DEVICE_READY, 0}}));
  ASSERT_TRUE(waitForDeviceOpened(2));
  EXPECT_TRUE(first->vanished());
  auto second = EventDevice::find(first.get());
  ASSERT_TRUE(second);
  press("ctrl-b");
  std::vector<KeyEvent> keys = second->keys(kCtrlB.size());
  EXPECT_EQ(keys, kCtrlB) << describe(keys);
}

}  // namespace
}  // namespace vxt::test
