#include "platform/shared/LivenessLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace vxt::platform {

std::unique_ptr<LivenessLock> LivenessLock::hold(const std::filesystem::path& file, std::error_code& ec) {
  ec.clear();
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    ec = {errno, std::system_category()};
    return nullptr;
  }
  return std::unique_ptr<LivenessLock>(new LivenessLock(std::move(fd), file));
}

LivenessLock::~LivenessLock() { ::unlink(file_.c_str()); }

bool LivenessLock::isHeld(const std::filesystem::path& file) {
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (!fd) return false;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  // Nobody holds it: its process ended without giving it up.
  ::unlink(file.c_str());
  return false;
}

}  // namespace vxt::platform
