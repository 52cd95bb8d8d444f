#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/RegistryHive.h"

namespace vxt::platform {

// One hive file. Readers hold a shared flock, writers an exclusive one, on the side
// file "<hive>.lock": the hive itself is replaced by rename on every write, which a lock
// on it would not survive.
class HiveFile {
 public:
  // Larger hive files are refused, read or about to be written.
  static constexpr size_t kMaxBytes = size_t(16) << 20;

  HiveFile(std::filesystem::path path, Hive hive) : path_(std::move(path)), hive_(hive) {}
  const std::filesystem::path& path() const { return path_; }

  // A missing file is an empty hive.
  std::error_code load(RegistryHive& out, std::string* detail = nullptr) const;

  // Under the exclusive lock: reads the current file, lets `change` edit it and writes the
  // result atomically (unless nothing changed). A file that cannot be read or parsed, or an
  // error from `change`, leaves the file untouched. A new file is created with mode 0600
  // (per-user hive) or 0644 (machine hive) and its missing folders 0700 or 0755; an
  // existing file keeps its mode. `change` may describe its own error in *detail.
  using Change = std::function<std::error_code(RegistryHive&)>;
  std::error_code update(const Change& change, std::string* detail = nullptr);

 private:
  std::error_code readLocked(RegistryHive& out, std::string& text, std::string* detail) const;

  std::filesystem::path path_;
  Hive hive_;
};

}  // namespace vxt::platform
