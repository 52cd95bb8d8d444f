// Feeds arbitrary bytes to the hive parser, as the per-user hive and, when that refuses
// them, as the machine hive. A hive that parses must format to text that parses back to
// the same hive: the same keys spelled the same way, the same value names and the same
// typed values. Every write of a hive file goes through that format.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/RegistryHive.h"

using vxt::platform::Hive;
using vxt::platform::RegistryHive;

namespace {

[[noreturn]] void reportMismatch(const std::string& key, const char* what, const std::string& text) {
  std::fprintf(stderr, "hive round trip: %s differs at key [%s]\nformatted text:\n%s\n", what, key.c_str(),
               text.c_str());
  std::abort();
}

// Walks `a` from `key` down and compares every key and value with `b`.
void expectSameTree(const RegistryHive& a, const RegistryHive& b, const std::string& key, const std::string& text) {
  if (!b.hasKey(key)) reportMismatch(key, "key presence", text);
  const auto valuesA = a.values(key);
  const auto valuesB = b.values(key);
  if (valuesA.size() != valuesB.size()) reportMismatch(key, "number of values", text);
  for (size_t i = 0; i < valuesA.size(); ++i) {
    if (valuesA[i].name != valuesB[i].name) reportMismatch(key, "value name", text);
    if (!(valuesA[i].value == valuesB[i].value))
      reportMismatch(key, ("value \"" + valuesA[i].name + "\"").c_str(), text);
  }
  const auto subkeysA = a.subkeys(key);
  if (subkeysA != b.subkeys(key)) reportMismatch(key, "subkey names", text);
  for (const auto& name : subkeysA) expectSameTree(a, b, key.empty() ? name : key + "\\" + name, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RegistryHive hive(Hive::User);
  if (RegistryHive::parse(text, "fuzz.reg", Hive::User, hive)) {
    hive = RegistryHive(Hive::Machine);
    if (RegistryHive::parse(text, "fuzz.reg", Hive::Machine, hive)) return 0;
  }
  const std::string formatted = hive.format();
  RegistryHive again(hive.hive());
  std::string detail;
  if (RegistryHive::parse(formatted, "formatted.reg", hive.hive(), again, &detail)) {
    std::fprintf(stderr, "formatted hive does not parse: %s\n%s\n", detail.c_str(), formatted.c_str());
    std::abort();
  }
  expectSameTree(hive, again, "", formatted);
  if (again.format() != formatted) reportMismatch("", "formatted text", formatted);
  return 0;
}
