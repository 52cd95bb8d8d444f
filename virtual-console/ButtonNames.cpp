#include "virtual-console/ButtonNames.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vxt::console {

namespace {

// The sizes are compared first because std::equal reads as much of b as a is long. The casts keep
// negative char values away from tolower, which is undefined for them.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::span<const Button> allButtons() { return api::kButtonReports; }

const Button* findButton(std::string_view key) {
  int action = -1;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), action);
  bool numeric = ec == std::errc() && end == key.data() + key.size();
  for (const Button& b : api::kButtonReports) {
    if (numeric ? static_cast<int>(b.action) == action : equalsNoCase(b.name, key)) return &b;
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
