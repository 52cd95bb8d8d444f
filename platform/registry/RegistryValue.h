#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vxt::platform {

// The value types the system keeps, numbered as Windows numbers them.
enum class RegistryType : uint32_t {
  Sz = 1,        // REG_SZ
  ExpandSz = 2,  // REG_EXPAND_SZ
  Binary = 3,    // REG_BINARY
  Dword = 4,     // REG_DWORD
  MultiSz = 7,   // REG_MULTI_SZ
};

// "REG_SZ" etc.
std::string_view registryTypeName(RegistryType type);
// The inverse, without case; nullopt for any other name.
std::optional<RegistryType> registryTypeFromName(std::string_view name);

// One typed value. Strings are UTF-8 bytes; accessors of another type give an empty result.
class RegistryValue {
 public:
  static RegistryValue string(std::string text);
  static RegistryValue expandString(std::string text);
  static RegistryValue dword(uint32_t number);
  static RegistryValue binary(std::vector<uint8_t> bytes);
  static RegistryValue multiString(std::vector<std::string> strings);

  RegistryType type() const { return type_; }
  const std::string& text() const;                  // REG_SZ, REG_EXPAND_SZ
  uint32_t number() const;                          // REG_DWORD
  const std::vector<uint8_t>& bytes() const;        // REG_BINARY
  const std::vector<std::string>& strings() const;  // REG_MULTI_SZ

  // The size a Windows caller's buffer needs: strings count their terminating zero,
  // a multi-string also the empty string that ends the list.
  size_t dataSize() const;

  bool operator==(const RegistryValue& other) const = default;

 private:
  using Data = std::variant<std::string, uint32_t, std::vector<uint8_t>, std::vector<std::string>>;
  RegistryValue(RegistryType type, Data data) : type_(type), data_(std::move(data)) {}
  RegistryType type_;
  Data data_;
};

}  // namespace vxt::platform
