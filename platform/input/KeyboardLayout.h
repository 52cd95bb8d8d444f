#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vxt::platform {

// An XKB layout and its variant ("de", "" or "us", "dvorak").
struct XkbLayout {
  std::string layout;
  std::string variant;
};

// The keyboard layout of the system: the environment's XKB_DEFAULT_LAYOUT (with
// XKB_DEFAULT_VARIANT), else XKBLAYOUT and XKBVARIANT of `config` (the console keyboard
// configuration, whose first layout is the one in use), else "us".
XkbLayout systemKeyboardLayout(const std::filesystem::path& config = "/etc/default/keyboard");

// The evdev key codes that type the letters A to Z in one layout, found with libxkbcommon:
// a shortcut is matched by the letter it types, so on AZERTY, QWERTZ or Dvorak the key
// for S is not the one that types S on US keyboards. A letter the layout has no key for
// (a Cyrillic layout, say) keeps its US position.
class LetterKeys {
 public:
  // Null when the layout cannot be compiled; *why tells the reason.
  static std::optional<LetterKeys> forLayout(const XkbLayout& layout, std::string* why);
  // The keys of the letters on a US keyboard.
  static LetterKeys usPositions();
  // The code of an upper-case letter 'A' to 'Z'.
  uint16_t code(char letter) const { return codes_[static_cast<size_t>(letter - 'A')]; }

 private:
  std::array<uint16_t, 26> codes_{};
};

}  // namespace vxt::platform
