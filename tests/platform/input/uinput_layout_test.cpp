// The shortcut keyboard on the kernel's own uinput, where the machine has it: the keys
// read back from its event device are those that type the letters in the system's layout.
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/KeyboardOutput.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

namespace vxt::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Has to equal the name the keyboard output gives its uinput device, since openNewKeyboard() finds
// the device by it.
constexpr const char* kKeyboardName = "Velmora Voxtrel shortcut keys";

std::set<fs::path> eventDevices() {
  std::set<fs::path> devices;
  // With an error code the iterator does not throw when /dev/input cannot be opened; the set is
  // then empty.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev/input", ec))
    if (entry.path().filename().string().rfind("event", 0) == 0) devices.insert(entry.path());
  return devices;
}

// Owns the descriptor and the libevdev context. libevdev_free() does not close the descriptor, so
// both are released here, the context first. The initial values let a half-opened object be
// destroyed.
struct Evdev {
  int fd = -1;
  libevdev* dev = nullptr;
  ~Evdev() {
    if (dev) libevdev_free(dev);
    if (fd >= 0) ::close(fd);
  }
};

// The event device of the shortcut keyboard that was not among `before`.
std::unique_ptr<Evdev> openNewKeyboard(const std::set<fs::path>& before) {
  // The node appears some time after the keyboard is created, so the search is repeated up to 200
  // times, 20 ms apart, about 4 s in all.
  for (int attempt = 0; attempt < 200; ++attempt) {
    for (const fs::path& path : eventDevices()) {
      if (before.count(path)) continue;
      auto e = std::make_unique<Evdev>();
      e->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      // A node that cannot be opened yet is skipped and tried again in the next round; `e` closes
      // whatever was opened.
      if (e->fd < 0 || libevdev_new_from_fd(e->fd, &e->dev) != 0) continue;
      if (std::strcmp(libevdev_get_name(e->dev), kKeyboardName) == 0) return e;
    }
    std::this_thread::sleep_for(20ms);
  }
  return nullptr;
}

// The key codes pressed (value 1) on the device until `count` have come.
std::vector<unsigned> pressedKeys(Evdev& e, size_t count) {
  std::vector<unsigned> keys;
  // Returns early with fewer keys if nothing arrives for 5 s, so lost events show up as a failed
  // comparison and not as a hang.
  while (keys.size() < count) {
    pollfd pfd{e.fd, POLLIN, 0};
    if (::poll(&pfd, 1, 5000) != 1) break;
    input_event ev{};
    // Empties the queue before polling again; the descriptor's O_NONBLOCK is what ends this loop.
    // Releases (value 0) and autorepeat (value 2) are passed over.
    while (libevdev_next_event(e.dev, LIBEVDEV_READ_FLAG_NORMAL, &ev) == LIBEVDEV_READ_STATUS_SUCCESS)
      if (ev.type == EV_KEY && ev.value == 1) keys.push_back(ev.code);
  }
  return keys;
}

struct LayoutCase {
  const char* layout;
  const char* variant;
  unsigned s, g, d;  // the keys of S, G and D
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.layout << "(" << c.variant << ")"; }

class UinputLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(UinputLayoutTest, CtrlShiftLettersArriveAsTheKeysThatTypeThem) {
  if (::access("/dev/uinput", W_OK) != 0)
    GTEST_SKIP() << "no writable /dev/uinput here (" << std::strerror(errno) << "): the kernel's uinput is not tried";
  test::TempDir root;  // no keystroke sink in it: the keyboard is made on uinput
  test::ScopedEnv deviceRoot("VXT_DEVICE_ROOT", root.path().c_str());
  test::ScopedEnv layout("XKB_DEFAULT_LAYOUT", GetParam().layout);
  test::ScopedEnv variant("XKB_DEFAULT_VARIANT", GetParam().variant);
  // Taken before the keyboard exists, so that another device of the same name already present is
  // not mistaken for it.
  const std::set<fs::path> before = eventDevices();
  std::string why;
  std::unique_ptr<KeyboardOutput> keyboard = KeyboardOutput::open(&why);
  ASSERT_TRUE(keyboard) << why;
  // Must be open before the first key is sent: the kernel delivers events to readers that already
  // have the device open and does not replay earlier ones.
  std::unique_ptr<Evdev> events = openNewKeyboard(before);
  ASSERT_TRUE(events) << "no event device named " << kKeyboardName;
  for (uint16_t letter : {'S', 'G', 'D'}) {
    // The codes are Windows virtual keys: 0x11 is Ctrl, 0x10 is Shift, and a letter's code is its
    // upper-case ASCII value.
    for (uint16_t vk : {uint16_t(0x11), uint16_t(0x10), letter}) ASSERT_TRUE(keyboard->key(vk, true));
    // The releases are needed for the next round: the kernel drops a press of a key that is
    // already down, so Ctrl and Shift would be missing from the second chord.
    for (uint16_t vk : {letter, uint16_t(0x10), uint16_t(0x11)}) ASSERT_TRUE(keyboard->key(vk, false));
  }
  // Three chords of three presses make nine codes, in the order sent. For dvorak the third, sixth
  // and ninth are KEY_SEMICOLON, KEY_U and KEY_H.
  const std::vector<unsigned> want = {KEY_LEFTCTRL, KEY_LEFTSHIFT, GetParam().s,  KEY_LEFTCTRL, KEY_LEFTSHIFT,
                                      GetParam().g, KEY_LEFTCTRL,  KEY_LEFTSHIFT, GetParam().d};
  EXPECT_EQ(pressedKeys(*events, want.size()), want);
}

INSTANTIATE_TEST_SUITE_P(Layouts, UinputLayoutTest,
                         testing::Values(LayoutCase{"us", "", KEY_S, KEY_G, KEY_D},
                                         LayoutCase{"us", "dvorak", KEY_SEMICOLON, KEY_U, KEY_H},
                                         LayoutCase{"fr", "", KEY_S, KEY_G, KEY_D}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                           return std::string(info.param.layout) + info.param.variant;
                         });

}  // namespace
}  // namespace vxt::platform
