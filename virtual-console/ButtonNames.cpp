/*
 * Turns what a user types for a button into the fixed four-byte reports that the console sends for
 * it, by a linear search of one constant table. Lookups hand out pointers or a span into that
 * table, so the results stay valid for the whole run and nobody frees them.
 */
#include "virtual-console/ButtonNames.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vxt::console {

namespace {

// Byte 0 is the report number and the last two bytes tell these buttons apart: echo-down becomes
// 00 80 08 04.
constexpr Report button(uint8_t bank, uint8_t number) { return {0x00, 0x80, bank, number}; }
constexpr Report kReleaseA = {0x00, 0x00, 0x00, 0x00};
constexpr Report kReleaseB = {0x00, 0x00, 0x00, 0x10};

// Among rows that share an action number the preferred one must come first, because a search by
// number stops at the first hit: 18 gives reset, while reset-event and reset-alt are found by name
// only.
const Button kButtons[] = {
    {"echo-down", 0, button(0x08, 0x04), {}},
    {"echo-up", 1, button(0x08, 0x03), {}},
    {"attenuation-down", 2, button(0x08, 0x10), {}},
    {"attenuation-up", 3, button(0x08, 0x0F), {}},
    {"ctrl-shift-s", 4, button(0x09, 0x03), {}},
    {"ctrl-shift-g", 5, button(0x09, 0x02), {}},
    {"ctrl-shift-n", 6, button(0x09, 0x04), {}},
    {"mute", 7, button(0x03, 0x00), {}},
    {"mask-left-voice", 8, button(0x09, 0x05), {}},
    {"pitch-down", 9, button(0x08, 0x0D), {}},
    {"pitch-up", 10, button(0x08, 0x0C), {}},
    {"pitch-reset", 11, button(0x09, 0x01), {}},
    {"hold-a", 12, {0x00, 0x02, 0x00, 0x00}, kReleaseA},
    {"hold-a-alt", 12, {0x00, 0x02, 0x00, 0x10}, kReleaseB},
    {"hold-b", 14, {0x00, 0x01, 0x00, 0x00}, kReleaseA},
    {"hold-b-alt", 14, {0x00, 0x01, 0x00, 0x10}, kReleaseB},
    {"ctrl-shift-d", 16, button(0x09, 0x07), {}},
    {"ctrl-shift-u", 17, button(0x09, 0x06), {}},
    {"reset", 18, button(0x08, 0x06), {}},
    {"reset-event", 18, button(0x08, 0x11), {}},
    {"reset-alt", 18, button(0x09, 0x00), {}},
    {"magic-1", 19, button(0x08, 0x07), {}},
    {"magic-2", 20, button(0x08, 0x09), {}},
    {"magic-3", 21, button(0x08, 0x0A), {}},
    {"magic-4", 22, button(0x08, 0x08), {}},
    {"ctrl-b", 23, button(0x09, 0x09), {}},
    {"ctrl-c", 24, button(0x09, 0x0B), {}},
    {"ctrl-f", 25, button(0x09, 0x0D), {}},
    {"ctrl-shift-b", 26, button(0x09, 0x08), {}},
    {"ctrl-shift-f", 27, button(0x09, 0x0A), {}},
    {"ctrl-p", 28, button(0x09, 0x0C), {}},
    {"ctrl-s", 29, button(0x09, 0x0E), {}},
    {"applause", 30, button(0x0A, 0x05), {}},
    {"shriek", 31, button(0x0A, 0x04), {}},
    {"laughter", 32, button(0x0A, 0x03), {}},
    {"boo", 33, button(0x0A, 0x02), {}},
    {"explosion", 34, button(0x0A, 0x01), {}},
};

// The sizes are compared first because std::equal reads as much of b as a is long. The casts keep
// negative char values away from tolower, which is undefined for them.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::span<const Button> allButtons() { return kButtons; }

const Button* findButton(std::string_view key) {
  int action = -1;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), action);
  // A key is a number only if all of it was consumed: "7" finds mute, "7x" is looked up as a name,
  // and "13" finds nothing because no row has that action.
  bool numeric = ec == std::errc() && end == key.data() + key.size();
  for (const Button& b : kButtons) {
    if (numeric ? b.action == action : equalsNoCase(b.name, key)) return &b;
  }
  return nullptr;
}

std::string reportText(std::span<const uint8_t> report) {
  std::string text;
  for (uint8_t byte : report) {
    // Room for two digits and the terminating zero.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

}  // namespace vxt::console
