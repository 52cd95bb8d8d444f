#include "platform/input/KeyboardOutput.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/core/DeviceRoot.h"
#include "platform/input/KeyboardLayout.h"
#include "platform/sockets/PacketSocket.h"

namespace vxt::platform {

namespace {

constexpr uint16_t kVkShift = 0x10, kVkControl = 0x11;

class SocketKeyboard final : public KeyboardOutput {
 public:
  explicit SocketKeyboard(UniqueFd fd) : fd_(std::move(fd)) {}
  bool key(uint16_t vk, bool down) override {
    std::array<uint8_t, kKeyPacketSize> packet{uint8_t(vk), uint8_t(vk >> 8), uint8_t(down ? 1 : 0)};
    return !sendPacket(fd_.get(), packet, 1000);
  }

 private:
  UniqueFd fd_;
};

// The evdev code of each virtual key the console sends, in one keyboard layout.
class KeyCodes {
 public:
  explicit KeyCodes(LetterKeys letters) : letters_(letters) {}
  // 0 for a key the console never sends.
  uint16_t of(uint16_t vk) const {
    if (vk == kVkShift) return KEY_LEFTSHIFT;
    if (vk == kVkControl) return KEY_LEFTCTRL;
    if (vk >= 'A' && vk <= 'Z') return letters_.code(static_cast<char>(vk));
    return 0;
  }

 private:
  LetterKeys letters_;
};

class UinputKeyboard final : public KeyboardOutput {
 public:
  UinputKeyboard(libevdev_uinput* device, KeyCodes codes) : device_(device), codes_(codes) {}
  ~UinputKeyboard() override { libevdev_uinput_destroy(device_); }
  bool key(uint16_t vk, bool down) override {
    uint16_t code = codes_.of(vk);
    if (code == 0) return false;
    return libevdev_uinput_write_event(device_, EV_KEY, code, down ? 1 : 0) == 0 &&
           libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0) == 0;
  }

 private:
  libevdev_uinput* device_;
  KeyCodes codes_;
};

// A layout that cannot be compiled (no XKB data) leaves the letters at their US keys.
KeyCodes systemKeyCodes() {
  return KeyCodes(LetterKeys::forLayout(systemKeyboardLayout(), nullptr).value_or(LetterKeys::usPositions()));
}

std::unique_ptr<KeyboardOutput> openUinput(std::string* why) {
  const KeyCodes codes = systemKeyCodes();
  libevdev* dev = libevdev_new();
  libevdev_set_name(dev, "Velmora Voxtrel shortcut keys");
  libevdev_enable_event_type(dev, EV_KEY);
  for (uint16_t vk : {kVkShift, kVkControl}) libevdev_enable_event_code(dev, EV_KEY, codes.of(vk), nullptr);
  for (uint16_t vk = 'A'; vk <= 'Z'; ++vk) libevdev_enable_event_code(dev, EV_KEY, codes.of(vk), nullptr);
  libevdev_uinput* uinput = nullptr;
  int rc = libevdev_uinput_create_from_device(dev, LIBEVDEV_UINPUT_OPEN_MANAGED, &uinput);
  libevdev_free(dev);
  if (rc != 0) {
    if (why) *why = std::string("cannot create a virtual keyboard on /dev/uinput: ") + std::strerror(-rc);
    return nullptr;
  }
  return std::make_unique<UinputKeyboard>(uinput, codes);
}

}  // namespace

std::unique_ptr<KeyboardOutput> KeyboardOutput::open(std::string* why) {
  std::filesystem::path sink = deviceRoot() / "dev/uinput";
  struct stat st {};
  if (::stat(sink.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    std::error_code ec;
    UniqueFd fd = connectPacket(sink, ec);
    if (!fd) {
      if (why) *why = "cannot reach the keystroke sink " + sink.string() + ": " + ec.message();
      return nullptr;
    }
    return std::make_unique<SocketKeyboard>(std::move(fd));
  }
  return openUinput(why);
}

}  // namespace vxt::platform
