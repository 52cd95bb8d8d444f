#include "platform/HiveFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileContents.h"
#include "platform/RegistryError.h"
#include "platform/UniqueFd.h"

namespace vxt::platform {

namespace {

mode_t fileMode(Hive hive) { return hive == Hive::User ? 0600 : 0644; }
mode_t folderMode(Hive hive) { return hive == Hive::User ? 0700 : 0755; }

// Takes a flock on the side file; it is released when the descriptor closes.
std::error_code lockFile(const UniqueFd& fd, int operation) {
  while (::flock(fd.get(), operation) != 0)
    if (errno != EINTR) return {errno, std::system_category()};
  return {};
}

std::filesystem::path lockPath(const std::filesystem::path& hive) { return hive.string() + ".lock"; }

std::error_code describe(std::error_code ec, std::string* detail, const std::string& what) {
  if (detail) *detail = what + ": " + ec.message();
  return ec;
}

}  // namespace

std::error_code HiveFile::readLocked(RegistryHive& out, std::string& text, std::string* detail) const {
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
  std::filesystem::path lock = lockPath(path_);
  UniqueFd fd(::open(lock.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd && errno == ENOENT) fd.reset(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, fileMode(hive_)));
  // Without a lock file we may not create (the machine hive for a user) the read goes on
  // unlocked: writers replace the file by rename, so it still sees one whole version.
  if (fd) {
    if (auto ec = lockFile(fd, LOCK_SH)) return describe(ec, detail, "cannot lock " + lock.string());
  }
  std::string text;
  return readLocked(out, text, detail);
}

std::error_code HiveFile::update(const Change& change, std::string* detail) {
  std::filesystem::path folder = path_.parent_path();
  if (auto ec = createDirectories(folder, folderMode(hive_)))
    return describe(ec, detail, "cannot create " + folder.string());
  std::filesystem::path lock = lockPath(path_);
  UniqueFd fd(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, fileMode(hive_)));
  if (!fd) return describe({errno, std::system_category()}, detail, "cannot open " + lock.string());
  if (auto ec = lockFile(fd, LOCK_EX)) return describe(ec, detail, "cannot lock " + lock.string());

  RegistryHive hive(hive_);
  std::string before;
  if (auto ec = readLocked(hive, before, detail)) {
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
  if (auto ec = replaceFileAtomically(path_, after, mode))
    return describe(ec, detail, "cannot write " + path_.string());
  return {};
}

}  // namespace vxt::platform
