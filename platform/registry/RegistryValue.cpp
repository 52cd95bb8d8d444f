#include "platform/registry/RegistryValue.h"

#include <array>
#include <utility>

#include "platform/registry/RegistryName.h"

namespace vxt::platform {

namespace {

struct TypeName {
  RegistryType type;
  std::string_view name;
};
constexpr std::array<TypeName, 5> kTypeNames{{
    {RegistryType::Sz, "REG_SZ"},
    {RegistryType::ExpandSz, "REG_EXPAND_SZ"},
    {RegistryType::Binary, "REG_BINARY"},
    {RegistryType::Dword, "REG_DWORD"},
    {RegistryType::MultiSz, "REG_MULTI_SZ"},
}};

}  // namespace

std::string_view registryTypeName(RegistryType type) {
  for (const auto& entry : kTypeNames)
    if (entry.type == type) return entry.name;
  return "REG_UNKNOWN";
}

std::optional<RegistryType> registryTypeFromName(std::string_view name) {
  for (const auto& entry : kTypeNames)
    if (equalsNoCase(entry.name, name)) return entry.type;
  return std::nullopt;
}

RegistryValue RegistryValue::string(std::string text) { return RegistryValue(RegistryType::Sz, std::move(text)); }
RegistryValue RegistryValue::expandString(std::string text) {
  return RegistryValue(RegistryType::ExpandSz, std::move(text));
}
RegistryValue RegistryValue::dword(uint32_t number) { return RegistryValue(RegistryType::Dword, number); }
RegistryValue RegistryValue::binary(std::vector<uint8_t> bytes) {
  return RegistryValue(RegistryType::Binary, std::move(bytes));
}
RegistryValue RegistryValue::multiString(std::vector<std::string> strings) {
  return RegistryValue(RegistryType::MultiSz, std::move(strings));
}

const std::string& RegistryValue::text() const {
  static const std::string empty;
  const auto* text = std::get_if<std::string>(&data_);
  return text ? *text : empty;
}

uint32_t RegistryValue::number() const {
  const auto* number = std::get_if<uint32_t>(&data_);
  return number ? *number : 0;
}

const std::vector<uint8_t>& RegistryValue::bytes() const {
  static const std::vector<uint8_t> empty;
  const auto* bytes = std::get_if<std::vector<uint8_t>>(&data_);
  return bytes ? *bytes : empty;
}

const std::vector<std::string>& RegistryValue::strings() const {
  static const std::vector<std::string> empty;
  const auto* strings = std::get_if<std::vector<std::string>>(&data_);
  return strings ? *strings : empty;
}

size_t RegistryValue::dataSize() const {
  switch (type_) {
    case RegistryType::Sz:
    case RegistryType::ExpandSz:
      return text().size() + 1;
    case RegistryType::Dword:
      return 4;
    case RegistryType::Binary:
      return bytes().size();
    case RegistryType::MultiSz: {
      size_t size = 1;
      for (const auto& s : strings()) size += s.size() + 1;
      return size;
    }
  }
  return 0;
}

}  // namespace vxt::platform
