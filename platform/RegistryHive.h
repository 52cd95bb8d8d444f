#pragma once
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/RegistryName.h"
#include "platform/RegistryText.h"
#include "platform/RegistryValue.h"

namespace vxt::platform {

// The keys and values of one hive, in memory. Key paths are relative to the hive root
// ("" is the root itself) and normalised (normaliseKeyPath); keys and value names
// compare without case and keep the spelling they were created with. Keys and values
// are kept sorted by name.
class RegistryHive {
 public:
  struct NamedValue {
    std::string name;
    RegistryValue value;
  };

  explicit RegistryHive(Hive hive) : hive_(hive) {}
  Hive hive() const { return hive_; }

  // Text of a hive file; its sections name this hive's root or no root. A section of
  // another root is a ParseError. "[-key]" and "name"=- lines are applied as removals.
  static std::error_code parse(std::string_view text, std::string_view source, Hive hive, RegistryHive& out,
                               std::string* detail = nullptr);
  // The hive file's text: every key with its root, empty keys included, so that an
  // empty key survives too.
  std::string format() const;

  bool hasKey(std::string_view key) const;
  const RegistryValue* findValue(std::string_view key, std::string_view name) const;
  // Names of the direct subkeys, sorted; values of the key. Both empty for a missing key.
  std::vector<std::string> subkeys(std::string_view key) const;
  std::vector<NamedValue> values(std::string_view key) const;

  // The key is created with its missing parents; a value of the same name is replaced.
  // false, and nothing changed, for an invalid key path or value name.
  bool createKey(std::string_view key);
  bool setValue(std::string_view key, std::string_view name, RegistryValue value);
  bool deleteValue(std::string_view key, std::string_view name);
  // Removes the key and its subkeys; false when missing and for the root.
  bool deleteKey(std::string_view key);

  // The key and its subkeys as a document whose sections carry this hive's root.
  RegDocument exportKey(std::string_view key) const;
  // Applies a section of a .reg file to this hive, whatever root it names.
  void apply(const RegSection& section);

 private:
  using Values = std::map<std::string, RegistryValue, NoCaseLess>;
  // Each key under its full path, spelled as each of its components was created.
  using Keys = std::map<std::string, Values, NoCaseLess>;

  Hive hive_;
  Keys keys_{{"", {}}};
};

}  // namespace vxt::platform
