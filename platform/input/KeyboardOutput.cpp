#include "platform/input/KeyboardOutput.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/core/DeviceRoot.h"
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

class UinputKeyboard final : public KeyboardOutput {
 public:
  explicit UinputKeyboard(libevdev_uinput* device) : device_(device) {}
  ~UinputKeyboard() override { libevdev_uinput_destroy(device_); }
  bool key(uint16_t vk, bool down) override {
    uint16_t code = evdevKeyCode(vk);
    if (code == 0) return false;
    return libevdev_uinput_write_event(device_, EV_KEY, code, down ? 1 : 0) == 0 &&
           libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0) == 0;
  }

 private:
  libevdev_uinput* device_;
};

std::unique_ptr<KeyboardOutput> openUinput(std::string* why) {
  libevdev* dev = libevdev_new();
  libevdev_set_name(dev, "Velmora Voxtrel shortcut keys");
  libevdev_enable_event_type(dev, EV_KEY);
  for (uint16_t vk : {kVkShift, kVkControl}) libevdev_enable_event_code(dev, EV_KEY, evdevKeyCode(vk), nullptr);
  for (uint16_t vk = 'A'; vk <= 'Z'; ++vk) libevdev_enable_event_code(dev, EV_KEY, evdevKeyCode(vk), nullptr);
  libevdev_uinput* uinput = nullptr;
  int rc = libevdev_uinput_create_from_device(dev, LIBEVDEV_UINPUT_OPEN_MANAGED, &uinput);
  libevdev_free(dev);
  if (rc != 0) {
    if (why) *why = std::string("cannot create a virtual keyboard on /dev/uinput: ") + std::strerror(-rc);
    return nullptr;
  }
  return std::make_unique<UinputKeyboard>(uinput);
}

}  // namespace

uint16_t evdevKeyCode(uint16_t vk) {
  static constexpr uint16_t kLetters[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                            KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                            KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
  if (vk == kVkShift) return KEY_LEFTSHIFT;
  if (vk == kVkControl) return KEY_LEFTCTRL;
  if (vk >= 'A' && vk <= 'Z') return kLetters[vk - 'A'];
  return 0;
}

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
