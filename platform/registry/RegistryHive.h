#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/registry/RegistryName.h"
#include "platform/registry/RegistryText.h"
#include "platform/registry/RegistryValue.h"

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
  // Linear in the size of the text: each key holds only its own name.
  static std::error_code parse(std::string_view text, std::string_view source, Hive hive, RegistryHive& out,
                               std::string* detail = nullptr);
  // The hive file's text (exportKey("")).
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

  // The key and its subkeys as a document whose sections carry this hive's root, depth
  // first: a section for every key with values and for every key without subkeys (so an
  // empty key survives). A key that has only subkeys is implied by theirs, which keeps the
  // text linear in the hive's size however deep its keys are.
  RegDocument exportKey(std::string_view key) const;
  // Applies a section of a .reg file to this hive, whatever root it names.
  void apply(const RegSection& section);

 private:
  using Values = std::map<std::string, RegistryValue, NoCaseLess>;
  struct Key {
    Values values;
    // Each subkey under its own name, spelled as it was created.
    std::map<std::string, std::unique_ptr<Key>, NoCaseLess> subkeys;
  };

  // The key at a normalised path, or nullptr; `spelled` gets its path as created.
  const Key* find(std::string_view path, std::string* spelled = nullptr) const;
  Key* find(std::string_view path);
  static void exportTree(const Key& key, std::string& path, Hive hive, RegDocument& out);

  Hive hive_;
  Key root_;
};

}  // namespace vxt::platform
