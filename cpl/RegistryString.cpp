/*
 * A missing value and a stored empty text both read as "", so only ReadRegistryString's result
 * tells them apart.
 */
#include "cpl/RegistryString.h"

#include "platform/registry/Registry.h"

namespace vxt::cpl {

bool ReadRegistryString(std::string_view key, std::string_view name, std::string& out) {
  const auto value = platform::Registry::fromEnvironment().lookupString(key, name, kRegistryTextBytes);
  // Overwritten on a miss too, so no earlier text survives.
  out = value.value_or(std::string());
  return value.has_value();
}

std::string RegistryText(std::string_view key, std::string_view name) {
  std::string text;
  ReadRegistryString(key, name, text);
  return text;
}

}  // namespace vxt::cpl
