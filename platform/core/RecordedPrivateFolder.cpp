/*
 * Keeps one private folder per symbolic link, so that processes asking with the same link get the
 * same folder. recordedPrivateFolder only reads and checks the link and takes no lock.
 * recordPrivateFolder prepares and locks the link's parent, looks once more, and has makeAndRecord
 * create a folder only when no valid one is recorded.
 */
#include "platform/core/RecordedPrivateFolder.h"

#include <sys/file.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/RuntimeDir.h"
#include "platform/core/UniqueFd.h"

namespace vxt::platform {

namespace {

constexpr auto kLockWait = std::chrono::seconds(1);

std::error_code lastError() { return {errno, std::system_category()}; }

// The user's own processes hold the lock for a few system calls; a wait is bounded all
// the same.
std::error_code lockFolder(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  // Polls with LOCK_NB because a blocking flock has no time limit; an error other than a held lock
  // or an interrupting signal ends the wait at once.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return lastError();
    if (std::chrono::steady_clock::now() > deadline) return std::make_error_code(std::errc::timed_out);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

std::filesystem::path makeAndRecord(const std::filesystem::path& link, const std::string& pattern,
                                    std::error_code& ec) {
  // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    ec = lastError();
    return {};
  }
  const std::filesystem::path folder(name.data());
  // The link is made under a side name and renamed over the old one, so a reader finds either the
  // old or the new. A leftover side link would make symlink fail with EEXIST, hence the unlink.
  const std::filesystem::path fresh = link.string() + ".new";
  ::unlink(fresh.c_str());
  if (::symlink(folder.c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), link.c_str()) != 0) {
    // Saved before rmdir, which can overwrite errno.
    ec = lastError();
    ::rmdir(folder.c_str());
    return {};
  }
  return folder;
}

}  // namespace

std::filesystem::path recordedPrivateFolder(const std::filesystem::path& link) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::read_symlink(link, ec);
  return !ec && target.is_absolute() && !checkPrivateDirectory(target) ? target : std::filesystem::path();
}

std::filesystem::path recordPrivateFolder(const std::filesystem::path& link, const std::string& pattern,
                                          std::error_code& ec) {
  ec.clear();
  const std::filesystem::path home = link.parent_path();
  std::filesystem::create_directories(home.parent_path(), ec);
  if (ec) return {};
  if ((ec = ensurePrivateDirectory(home))) return {};
  UniqueFd held(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  if (!held) {
    ec = lastError();
    return {};
  }
  if ((ec = lockFolder(held.get()))) return {};
  // Another process may have recorded a folder while this one waited for the lock.
  if (std::filesystem::path folder = recordedPrivateFolder(link); !folder.empty()) return folder;
  return makeAndRecord(link, pattern, ec);
}

}  // namespace vxt::platform
