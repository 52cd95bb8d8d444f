#include "platform/hid/HidrawEnumeration.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/files/FileContents.h"
#include "platform/hid/HidError.h"

namespace vxt::platform {

namespace {

constexpr std::string_view kPrefix = "hidraw";
constexpr std::size_t kMaxUeventSize = 64 * 1024;
constexpr std::size_t kMaxDescriptorSize = 4096;  // HID_MAX_DESCRIPTOR_SIZE of the kernel

// The N of "hidrawN", or nullopt for any other name.
std::optional<unsigned> interfaceNumber(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix || name.size() == kPrefix.size()) return std::nullopt;
  unsigned number = 0;
  const char* end = name.data() + name.size();
  auto [ptr, err] = std::from_chars(name.data() + kPrefix.size(), end, number);
  if (err != std::errc() || ptr != end) return std::nullopt;
  return number;
}

// One hexadecimal field of HID_ID, ending at ':' or the end of the value.
std::optional<uint32_t> hexField(std::string_view& value) {
  const std::size_t colon = std::min(value.find(':'), value.size());
  const std::string_view field = value.substr(0, colon);
  uint32_t number = 0;
  auto [ptr, err] = std::from_chars(field.data(), field.data() + field.size(), number, 16);
  if (field.empty() || field.size() > 8 || err != std::errc() || ptr != field.data() + field.size())
    return std::nullopt;
  value.remove_prefix(std::min(colon + 1, value.size()));
  return number;
}

std::optional<HidAttributes> parseHidId(std::string_view value) {
  const auto bus = hexField(value);
  const auto vendor = hexField(value);
  if (!bus || !vendor || value.find(':') != std::string_view::npos) return std::nullopt;
  const auto product = hexField(value);
  if (!product || *vendor > 0xFFFF || *product > 0xFFFF) return std::nullopt;
  return HidAttributes{static_cast<uint16_t>(*vendor), static_cast<uint16_t>(*product)};
}

}  // namespace

std::vector<HidInterface> enumerateHidInterfaces(const std::filesystem::path& root, std::error_code& ec) {
  ec.clear();
  const std::filesystem::path classDir = root / "sys/class/hidraw";
  std::vector<std::pair<unsigned, HidInterface>> found;
  std::filesystem::directory_iterator it(classDir, ec);
  if (ec == std::errc::no_such_file_or_directory) {
    ec.clear();
    return {};
  }
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (const auto number = interfaceNumber(name))
      found.push_back({*number, HidInterface{name, it->path(), root / "dev" / name}});
  }
  if (ec) return {};
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<HidInterface> interfaces;
  for (auto& entry : found) interfaces.push_back(std::move(entry.second));
  return interfaces;
}

std::optional<HidAttributes> readHidAttributes(const HidInterface& interface, std::error_code& ec) {
  std::string uevent;
  if ((ec = readFileLimited(interface.sysDir / "device/uevent", kMaxUeventSize, uevent))) return std::nullopt;
  constexpr std::string_view kKey = "HID_ID=";
  std::string_view rest = uevent;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.substr(0, kKey.size()) != kKey) continue;
    if (auto attributes = parseHidId(line.substr(kKey.size()))) return attributes;
    break;
  }
  ec = HidError::BadHidId;
  return std::nullopt;
}

std::optional<HidCaps> readHidCaps(const HidInterface& interface, std::error_code& ec) {
  std::string descriptor;
  ec = readFileLimited(interface.sysDir / "device/report_descriptor", kMaxDescriptorSize, descriptor);
  if (ec == std::errc::file_too_large) ec = HidError::DescriptorTooLarge;
  if (ec) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(descriptor.data());
  return parseHidReportDescriptor({bytes, descriptor.size()}, ec);
}

}  // namespace vxt::platform
