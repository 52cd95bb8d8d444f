#include "api/ProductRegistry.h"

#include <chrono>

#include "platform/registry/Registry.h"

namespace vxt::api {

namespace {

// The library writes only under the shared mutex, whose waiters wait 5000 ms in all for
// every holder before them: a hive lock held by a stalled process may cost each holder
// only a small part of that.
constexpr std::chrono::milliseconds kLockWaitUnderMutex{250};

}  // namespace

std::optional<uint32_t> readProductDword(const char* name) {
  return platform::Registry::fromEnvironment().lookupDword(kProductKey, name);
}

std::optional<std::string> readProductString(const char* name, size_t maxBytes) {
  return platform::Registry::fromEnvironment().lookupString(kProductKey, name, maxBytes);
}

bool writeProductDword(const char* name, uint32_t value) {
  platform::Registry registry = platform::Registry::fromEnvironment(kLockWaitUnderMutex);
  return !registry.setValue(kProductKey, name, platform::RegistryValue::dword(value));
}

}  // namespace vxt::api
