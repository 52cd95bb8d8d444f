#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/registry/HiveFile.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryName.h"
#include "platform/registry/RegistryValue.h"

namespace vxt::platform {

// The per-user and the machine hive. Keys are paths below a hive root
// ("Software\Velmora Technologies\Voxtrel"); keys and value names compare without case.
// Every call looks at the file anew, so changes by other processes are seen at once; a
// version of a file is parsed once (HiveFile::snapshot).
// The machine hive may be made of layers (HivePaths.h): reads see them merged, an earlier
// layer's values winning; writes go to the first one.
class Registry {
 public:
  static constexpr size_t kAnySize = SIZE_MAX;

  // Writers wait at most `lockWait` for a hive's lock (HiveFile).
  Registry(std::filesystem::path userHive, std::filesystem::path machineHive,
           std::chrono::milliseconds lockWait = HiveFile::kLockWait);
  // `machineLayers` must not be empty.
  Registry(std::filesystem::path userHive, const std::vector<std::filesystem::path>& machineLayers,
           std::chrono::milliseconds lockWait = HiveFile::kLockWait);
  // The hives named by the environment (HivePaths.h).
  static Registry fromEnvironment(std::chrono::milliseconds lockWait = HiveFile::kLockWait);

  const std::filesystem::path& hivePath(Hive hive) const;

  // The lookup of the system: the per-user hive, and the machine hive only when the key or
  // the value is missing there, or the value does not fit a caller's buffer of
  // `bufferBytes` (RegistryValue::dataSize). A hive that cannot be read counts as empty.
  std::optional<RegistryValue> findValue(std::string_view key, std::string_view name,
                                         size_t bufferBytes = kAnySize) const;
  // As findValue, and the value counts only if its stored type is `type`: a per-user
  // value of another type ends the lookup with nothing.
  std::optional<RegistryValue> lookup(std::string_view key, std::string_view name, RegistryType type,
                                      size_t bufferBytes = kAnySize) const;
  std::optional<std::string> lookupString(std::string_view key, std::string_view name,
                                          size_t bufferBytes = kAnySize) const;  // REG_SZ
  std::optional<uint32_t> lookupDword(std::string_view key, std::string_view name) const;

  // One hive. NotFound for a missing key or value; InvalidKey, InvalidName; the hive
  // file's own errors (ParseError with file and line in *detail, FileTooLarge, errno codes).
  std::error_code read(std::string_view key, std::string_view name, Hive hive, RegistryValue& out,
                       std::string* detail = nullptr) const;
  std::error_code subkeys(std::string_view key, Hive hive, std::vector<std::string>& out,
                          std::string* detail = nullptr) const;
  std::error_code values(std::string_view key, Hive hive, std::vector<RegistryHive::NamedValue>& out,
                         std::string* detail = nullptr) const;
  std::error_code load(Hive hive, RegistryHive& out, std::string* detail = nullptr) const;

  // Writes, each one locked read-modify-write of the hive file (HiveFile::update). The key
  // and its missing parents are created. A hive that cannot be parsed is never written.
  std::error_code setValue(std::string_view key, std::string_view name, const RegistryValue& value,
                           Hive hive = Hive::User, std::string* detail = nullptr);
  std::error_code createKey(std::string_view key, Hive hive = Hive::User, std::string* detail = nullptr);
  // NotFound when missing.
  std::error_code deleteValue(std::string_view key, std::string_view name, Hive hive = Hive::User,
                              std::string* detail = nullptr);
  // The key with all its subkeys; NotFound when missing, RootKey for "".
  std::error_code deleteKey(std::string_view key, Hive hive = Hive::User, std::string* detail = nullptr);
  // Several changes in one transaction; nothing is written when `change` fails.
  std::error_code update(Hive hive, const HiveFile::Change& change, std::string* detail = nullptr);

 private:
  const HiveFile& file(Hive hive) const { return hive == Hive::User ? user_ : machine_.front(); }
  HiveFile& file(Hive hive) { return hive == Hive::User ? user_ : machine_.front(); }
  std::error_code loadMachineLayers(RegistryHive& out, std::string* detail) const;
  // One hive's parse (HiveFile::snapshot); the machine layers are merged anew.
  std::shared_ptr<const RegistryHive> snapshot(Hive hive, std::error_code& ec, std::string* detail) const;

  HiveFile user_;
  std::vector<HiveFile> machine_;
};

}  // namespace vxt::platform
