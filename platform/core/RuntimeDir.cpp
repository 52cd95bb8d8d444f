#include "platform/core/RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace vxt::platform {

std::error_code ensurePrivateDirectory(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::system_category()};
  struct stat st {};
  // lstat: a symlink planted in a shared /tmp must not redirect us.
  if (::lstat(dir.c_str(), &st) != 0) return {errno, std::system_category()};
  if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  if (st.st_uid != ::geteuid()) return std::make_error_code(std::errc::permission_denied);
  if ((st.st_mode & 077) != 0) return std::make_error_code(std::errc::permission_denied);
  return {};
}

std::filesystem::path runtimeDirectory(std::error_code& ec) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path dir;
  if (xdg && *xdg) {
    dir = std::filesystem::path(xdg) / "velmora";
  } else {
    dir = std::filesystem::path("/tmp") / ("velmora-" + std::to_string(::geteuid()));
  }
  ec = ensurePrivateDirectory(dir);
  if (ec) return {};
  return dir;
}

}  // namespace vxt::platform
