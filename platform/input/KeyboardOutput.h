#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace vxt::platform {

// Synthetic key presses for the foreground application, by Windows virtual-key
// code (Ctrl 0x11, Shift 0x10, letters by their upper-case ASCII code). A uinput
// virtual keyboard on a real system, whose letters are the keys that type them in the
// system's keyboard layout (systemKeyboardLayout); under a device root whose dev/uinput
// is a socket (the virtual console's keystroke sink), one packet per key event.
class KeyboardOutput {
 public:
  // Null when no keyboard can be made; *why tells the reason for the log.
  static std::unique_ptr<KeyboardOutput> open(std::string* why);
  virtual ~KeyboardOutput() = default;
  virtual bool key(uint16_t virtualKey, bool down) = 0;
};

// A keystroke sink packet: the virtual key (little-endian) and 1 for down, 0 for up.
inline constexpr size_t kKeyPacketSize = 3;

}  // namespace vxt::platform
