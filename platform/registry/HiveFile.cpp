#include "platform/registry/HiveFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <new>

#include "platform/core/UniqueFd.h"
#include "platform/files/ExclusiveLock.h"
#include "platform/files/FileContents.h"
#include "platform/process/ForkHandlers.h"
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

// A hive is large (16 MiB of text parse into several times that): an allocation that
// fails is this read's failure, never the program's end.
std::error_code HiveFile::read(RegistryHive& out, std::string& text, std::string* detail) const {
  try {
    return readUnguarded(out, text, detail);
  } catch (const std::bad_alloc&) {
    text.clear();
    out = RegistryHive(hive_);
    return describe(std::make_error_code(std::errc::not_enough_memory), detail, "cannot read " + path_.string());
  }
}

std::error_code HiveFile::readUnguarded(RegistryHive& out, std::string& text, std::string* detail) const {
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

namespace {

// What tells one version of a hive file from another; a missing file is all zeros.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const FileVersion& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

FileVersion versionOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The parse of one version, or why it failed (a version that does not parse is not
// parsed again either).
struct ParsedHive {
  FileVersion version;
  std::shared_ptr<const RegistryHive> hive;
  std::error_code failure;
  std::string detail;
};

// The parses of this process, by path, from the first look until the process ends or the
// module holding this code is unloaded (a static object, so that nothing is left behind
// either way); a look before or after that parses the file itself. The guard is held
// across fork(), so that a child never starts with it taken by a thread that did not
// come along.
struct ParsedHives;
std::atomic<ParsedHives*> keptParses{nullptr};

struct ParsedHives {
  std::mutex guard;
  std::map<std::string, ParsedHive> byPath;

  ParsedHives() {
    onFork([] { lockKept(); }, [] { unlockKept(); }, [] { unlockKept(); });
    keptParses.store(this);
  }
  ~ParsedHives() { keptParses.store(nullptr); }

  static void lockKept() {
    if (ParsedHives* kept = keptParses.load()) kept->guard.lock();
  }
  static void unlockKept() {
    if (ParsedHives* kept = keptParses.load()) kept->guard.unlock();
  }
};

ParsedHives* parsedHives() {
  static ParsedHives parsed;
  return keptParses.load();
}

}  // namespace

std::shared_ptr<const RegistryHive> HiveFile::snapshot(std::error_code& ec, std::string* detail) const {
  ec.clear();
  // Taken before the read: a file replaced meanwhile is parsed again at the next look.
  const FileVersion version = versionOf(path_);
  ParsedHives* parsed = parsedHives();
  if (parsed) {
    std::lock_guard lock(parsed->guard);
    auto known = parsed->byPath.find(path_.string());
    if (known != parsed->byPath.end() && known->second.version == version) {
      ec = known->second.failure;
      if (ec && detail) *detail = known->second.detail;
      return known->second.hive;
    }
  }
  auto hive = std::make_shared<RegistryHive>(hive_);
  std::string why;
  ec = load(*hive, &why);
  if (detail) *detail = why;
  if (ec == std::errc::not_enough_memory) return nullptr;  // may fit another time
  if (ec) hive.reset();
  if (parsed) {
    std::lock_guard lock(parsed->guard);
    parsed->byPath[path_.string()] = {version, hive, ec, why};
  }
  return hive;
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
