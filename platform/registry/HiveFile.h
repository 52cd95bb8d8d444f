#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "platform/core/UniqueFd.h"
#include "platform/registry/RegistryHive.h"

namespace vxt::platform {

// One hive file. Every write replaces it by rename, so a reader sees one whole version
// without any lock, and nobody can make a reader wait. Writers hold an exclusive flock on
// the side file "<hive>.lock" (a lock on the hive would not survive the rename), private
// to the writing user (ExclusiveLock.h).
class HiveFile {
 public:
  // Larger hive files are refused, read or about to be written.
  static constexpr size_t kMaxBytes = size_t(16) << 20;
  // By default a writer gives up (timed_out) when another one holds the lock for longer.
  static constexpr std::chrono::milliseconds kLockWait{2000};
  // Temporary files of writers killed mid-write are removed once this old.
  static constexpr std::chrono::seconds kWriterLifetime{60};

  HiveFile(std::filesystem::path path, Hive hive, std::chrono::milliseconds lockWait = kLockWait)
      : path_(std::move(path)), hive_(hive), lockWait_(lockWait) {}
  const std::filesystem::path& path() const { return path_; }

  // A missing file is an empty hive. Takes no lock.
  std::error_code load(RegistryHive& out, std::string* detail = nullptr) const;
  // The hive as load() gives it, parsed once per version of the file: a version is
  // known by its inode, size and change times, and kept for the process (one per path),
  // so that a lookup costs a stat whatever else the hive holds. Null with ec set when the
  // file cannot be read, is too large or cannot be parsed.
  std::shared_ptr<const RegistryHive> snapshot(std::error_code& ec, std::string* detail = nullptr) const;

  // Under the exclusive lock: reads the current file, lets `change` edit it and writes the
  // result atomically (unless nothing changed). A file that cannot be read or parsed, or an
  // error from `change`, leaves the file untouched. A new file is created with mode 0600
  // (per-user hive) or 0644 (machine hive) and its missing folders 0700 or 0755; an
  // existing file keeps its mode. `change` may describe its own error in *detail. A lock
  // not obtained within the lock wait fails with timed_out and changes nothing.
  using Change = std::function<std::error_code(RegistryHive&)>;
  std::error_code update(const Change& change, std::string* detail = nullptr);

 private:
  std::error_code read(RegistryHive& out, std::string& text, std::string* detail) const;
  std::error_code readUnguarded(RegistryHive& out, std::string& text, std::string* detail) const;
  // One read-modify-write under the lock held by `lock`; `lost` when the lock file was
  // removed before the rename (the next writer may be at work beside us), so that
  // nothing was written and the change must start again.
  std::error_code changeLocked(const Change& change, const UniqueFd& lock, bool& lost, std::string* detail);

  std::filesystem::path path_;
  Hive hive_;
  std::chrono::milliseconds lockWait_;
};

}  // namespace vxt::platform
