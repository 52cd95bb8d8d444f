#include "platform/registry/HiveFile.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/core/UniqueFd.h"
#include "platform/files/ExclusiveLock.h"
#include "platform/files/FileContents.h"
#include "platform/registry/RegistryError.h"

namespace vxt::platform {

namespace {

mode_t fileMode(Hive hive) { return hive == Hive::User ? 0600 : 0644; }
mode_t folderMode(Hive hive) { return hive == Hive::User ? 0700 : 0755; }

std::filesystem::path lockPath(const std::filesystem::path& hive) { return hive.string() + ".lock"; }

std::error_code describe(std::error_code ec, std::string* detail, const std::string& what) {
  if (detail) *detail = what + ": " + ec.message();
  return ec;
}

}  // namespace

std::error_code HiveFile::read(RegistryHive& out, std::string& text, std::string* detail) const {
  std::error_code ec = readFileLimited(path_, kMaxBytes, text);
  if (ec == std::errc::no_such_file_or_directory) {
    text.clear();
    out = RegistryHive(hive_);
    return {};
  }
  if (ec == std::errc::file_too_large) {
    if (detail) *detail = path_.string() + ": larger than 16 MiB, refused";
    return RegistryError::FileTooLarge;
  }
  if (ec) return describe(ec, detail, "cannot read " + path_.string());
  return RegistryHive::parse(text, path_.string(), hive_, out, detail);
}

std::error_code HiveFile::load(RegistryHive& out, std::string* detail) const {
  std::string text;
  return read(out, text, detail);
}

std::error_code HiveFile::update(const Change& change, std::string* detail) {
  std::filesystem::path folder = path_.parent_path();
  if (auto ec = createDirectories(folder, folderMode(hive_)))
    return describe(ec, detail, "cannot create " + folder.string());
  const std::filesystem::path lock = lockPath(path_);
  const auto deadline = std::chrono::steady_clock::now() + lockWait_;
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::error_code locked;
    UniqueFd fd = lockExclusive(lock, std::max(left, std::chrono::milliseconds(0)), locked);
    if (!fd) {
      if (locked != std::errc::timed_out) return describe(locked, detail, "cannot lock " + lock.string());
      if (detail)
        *detail = "cannot lock " + lock.string() + ": another process held it for over " +
                  std::to_string(lockWait_.count()) + " ms";
      return locked;
    }
    bool lost = false;
    std::error_code ec = changeLocked(change, fd, lost, detail);
    if (!lost) return ec;
    if (std::chrono::steady_clock::now() >= deadline) {
      if (detail) *detail = "cannot lock " + lock.string() + ": it was removed while held, again and again";
      return std::make_error_code(std::errc::timed_out);
    }
  }
}

std::error_code HiveFile::changeLocked(const Change& change, const UniqueFd& lock, bool& lost, std::string* detail) {
  removeAbandonedTemporaries(path_, kWriterLifetime);
  RegistryHive hive(hive_);
  std::string before;
  if (auto ec = read(hive, before, detail)) {
    if (detail) *detail += " (the hive was not changed)";
    return ec;
  }
  if (detail) detail->clear();
  if (auto ec = change(hive)) {
    if (detail && detail->empty()) *detail = ec.message();
    return ec;
  }
  std::string after = hive.format();
  if (after == before) return {};
  if (after.size() > kMaxBytes) {
    if (detail) *detail = path_.string() + ": the change would make the hive larger than 16 MiB";
    return RegistryError::FileTooLarge;
  }
  struct stat st {};
  mode_t mode = ::stat(path_.c_str(), &st) == 0 ? (st.st_mode & 07777) : fileMode(hive_);
  std::error_code ec = replaceFileAtomically(path_, after, mode, [&] { return isStillAt(lock, lockPath(path_)); });
  lost = ec == std::errc::operation_canceled;
  if (ec && !lost) return describe(ec, detail, "cannot write " + path_.string());
  return {};
}

}  // namespace vxt::platform
