#include "api/ProductRegistry.h"

#include "platform/Registry.h"

namespace vxt::api {

std::optional<uint32_t> readProductDword(const char* name) {
  return platform::Registry::fromEnvironment().lookupDword(kProductKey, name);
}

std::optional<std::string> readProductString(const char* name, size_t maxBytes) {
  return platform::Registry::fromEnvironment().lookupString(kProductKey, name, maxBytes);
}

bool writeProductDword(const char* name, uint32_t value) {
  platform::Registry registry = platform::Registry::fromEnvironment();
  return !registry.setValue(kProductKey, name, platform::RegistryValue::dword(value));
}

}  // namespace vxt::api
