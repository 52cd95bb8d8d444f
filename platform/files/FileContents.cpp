#include "platform/files/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

// The suffix mkostemp puts in place of "XXXXXX".
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

bool isTemporaryOf(std::string_view name, std::string_view file) {
  if (name.size() != file.size() + kTemporarySuffix.size() || name.substr(0, file.size()) != file ||
      name[file.size()] != '.')
    return false;
  for (char c : name.substr(file.size() + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

std::error_code writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    data.remove_prefix(size_t(n));
  }
  return {};
}

std::error_code syncFolder(const std::filesystem::path& dir) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return lastError();
  return ::fsync(fd.get()) == 0 ? std::error_code() : lastError();
}

std::error_code writeTemporary(int fd, std::string_view data, mode_t mode) {
  if (::fchmod(fd, mode) != 0) return lastError();
  if (auto ec = writeAll(fd, data)) return ec;
  return ::fsync(fd) == 0 ? std::error_code() : lastError();
}

}  // namespace

std::error_code readFileLimited(const std::filesystem::path& path, size_t limit, std::string& out) {
  // O_NONBLOCK: a FIFO planted at the path must not block the open.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return lastError();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return lastError();
  if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
  if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  out.clear();
  out.reserve(std::min(size_t(st.st_size), limit) + 1);  // one allocation; +1 to see the end
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (n == 0) return {};
    if (out.size() + size_t(n) > limit) return std::make_error_code(std::errc::file_too_large);
    out.append(buffer, size_t(n));
  }
}

std::error_code replaceFileAtomically(const std::filesystem::path& path, std::string_view data, mode_t mode,
                                      const std::function<bool()>& mayRename) {
  std::string temporary = path.string() + std::string(kTemporarySuffix);
  UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return lastError();
  std::error_code ec = writeTemporary(fd.get(), data, mode);
  // close() reports what a delayed write-back failed with.
  if (!ec && ::close(fd.release()) != 0) ec = lastError();
  if (!ec && mayRename && !mayRename()) ec = std::make_error_code(std::errc::operation_canceled);
  if (!ec && ::rename(temporary.c_str(), path.c_str()) != 0) ec = lastError();
  if (ec) {
    ::unlink(temporary.c_str());
    return ec;
  }
  std::filesystem::path folder = path.parent_path();
  return syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
}

void removeAbandonedTemporaries(const std::filesystem::path& path, std::chrono::seconds age) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const std::string file = path.filename().string();
  const time_t before = ::time(nullptr) - time_t(age.count());
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& entry = it->path();
    if (!isTemporaryOf(entry.filename().native(), file)) continue;
    struct stat st {};
    if (::lstat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < before) ::unlink(entry.c_str());
  }
}

std::error_code createDirectories(const std::filesystem::path& dir, mode_t mode) {
  if (dir.empty()) return {};
  std::filesystem::path partial;
  for (const auto& component : dir) {
    partial /= component;
    if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return lastError();
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return lastError();
  if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  return {};
}

}  // namespace vxt::platform
