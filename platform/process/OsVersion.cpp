#include "platform/process/OsVersion.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace vxt::platform {

namespace {

constexpr OsVersion kLinuxBuildVersion{6, 0};

// Whole of `text` as a decimal number: no sign, no blanks, no overflow.
std::optional<std::uint32_t> parseNumber(std::string_view text) {
  std::uint32_t value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<OsVersion> parseOverride(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto major = parseNumber(text.substr(0, dot));
  const auto minor = parseNumber(text.substr(dot + 1));
  if (!major || !minor) return std::nullopt;
  return OsVersion{*major, *minor};
}

}  // namespace

OsVersion osVersion() {
  if (const char* value = std::getenv("VXT_OS_VERSION"))
    if (const auto version = parseOverride(value)) return *version;
  return kLinuxBuildVersion;
}

}  // namespace vxt::platform
