// Feeds arbitrary bytes to the hive file parser. Whatever parses must format to text that
// parses again to the same hive: a write must never produce a hive that no one can read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/RegistryHive.h"

using vxt::platform::Hive;
using vxt::platform::RegistryHive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RegistryHive hive(Hive::User);
  if (RegistryHive::parse(text, "fuzz.reg", Hive::User, hive)) return 0;
  std::string formatted = hive.format();
  RegistryHive again(Hive::User);
  if (RegistryHive::parse(formatted, "formatted.reg", Hive::User, again)) std::abort();
  if (again.format() != formatted) std::abort();
  return 0;
}
