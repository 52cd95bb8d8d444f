#include "platform/input/KeyboardLayout.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/files/FileContents.h"

namespace vxt::platform {

namespace {

constexpr uint16_t kUsLetters[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                     KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                     KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
// XKB numbers a key by its evdev code plus 8.
constexpr xkb_keycode_t kEvdevOffset = 8;

// The value of NAME=value or NAME="value" in a shell-variable file such as /etc/default/keyboard.
std::string shellVariable(std::string_view text, std::string_view name) {
  std::string value;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != '=') continue;
    line.remove_prefix(name.size() + 1);
    if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front())
      line = line.substr(1, line.size() - 2);
    value = line;  // the last assignment counts, as in the shell
  }
  return value;
}

std::string firstOf(const std::string& list) { return list.substr(0, list.find(',')); }

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;
using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;

// The first key, in code order, that types `sym` in the first layout without a modifier.
std::optional<uint16_t> keyTyping(xkb_keymap* keymap, xkb_keysym_t sym) {
  for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap); k <= xkb_keymap_max_keycode(keymap); ++k) {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, k, 0, 0, &syms);
    if (n == 1 && syms[0] == sym && k >= kEvdevOffset) return static_cast<uint16_t>(k - kEvdevOffset);
  }
  return std::nullopt;
}

}  // namespace

XkbLayout systemKeyboardLayout(const std::filesystem::path& config) {
  if (const char* layout = std::getenv("XKB_DEFAULT_LAYOUT"); layout && *layout) {
    const char* variant = std::getenv("XKB_DEFAULT_VARIANT");
    return {firstOf(layout), firstOf(variant ? variant : "")};
  }
  std::string text;
  constexpr size_t kLimit = 64 * 1024;
  if (!readFileLimited(config, kLimit, text)) {
    std::string layout = firstOf(shellVariable(text, "XKBLAYOUT"));
    if (!layout.empty()) return {layout, firstOf(shellVariable(text, "XKBVARIANT"))};
  }
  return {"us", ""};
}

LetterKeys LetterKeys::usPositions() {
  LetterKeys keys;
  std::copy(std::begin(kUsLetters), std::end(kUsLetters), keys.codes_.begin());
  return keys;
}

std::optional<LetterKeys> LetterKeys::forLayout(const XkbLayout& layout, std::string* why) {
  Context context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
  if (!context) {
    if (why) *why = "cannot start libxkbcommon";
    return std::nullopt;
  }
  const xkb_rule_names names{"evdev", "pc105", layout.layout.c_str(), layout.variant.c_str(), ""};
  Keymap keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
  if (!keymap) {
    if (why) *why = "cannot compile the keyboard layout " + layout.layout + "(" + layout.variant + ")";
    return std::nullopt;
  }
  LetterKeys keys;
  for (size_t i = 0; i < keys.codes_.size(); ++i)
    keys.codes_[i] = keyTyping(keymap.get(), XKB_KEY_a + static_cast<xkb_keysym_t>(i)).value_or(kUsLetters[i]);
  return keys;
}

}  // namespace vxt::platform
