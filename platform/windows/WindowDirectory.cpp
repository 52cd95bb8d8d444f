#include "platform/windows/WindowDirectory.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/core/RuntimeDir.h"

namespace vxt::platform {

std::filesystem::path windowDirectory(std::error_code& ec) {
  std::filesystem::path runtime = runtimeDirectory(ec);
  if (ec) return {};
  std::filesystem::path dir = runtime / "win";
  ec = ensurePrivateDirectory(dir);
  if (ec) return {};
  return dir;
}

std::string handleName(WindowHandle handle) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", handle);
  return text;
}

std::optional<WindowHandle> parseHandleName(std::string_view name) {
  if (name.size() != 8) return std::nullopt;
  for (char c : name) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  WindowHandle handle = 0;
  std::from_chars(name.data(), name.data() + name.size(), handle, 16);
  if (handle == 0) return std::nullopt;
  return handle;
}

std::optional<SocketAddress> socketAddress(const std::filesystem::path& node, std::error_code& ec) {
  SocketAddress result;
  const std::string& text = node.native();
  if (text.size() >= sizeof result.address.sun_path) {
    ec = std::make_error_code(std::errc::filename_too_long);
    return std::nullopt;
  }
  result.address.sun_family = AF_UNIX;
  std::memcpy(result.address.sun_path, text.c_str(), text.size() + 1);
  result.length = socklen_t(offsetof(sockaddr_un, sun_path) + text.size() + 1);
  ec.clear();
  return result;
}

}  // namespace vxt::platform
