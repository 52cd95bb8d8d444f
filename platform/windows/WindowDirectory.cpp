/*
 * Names and addresses the socket nodes of message windows: it finds their directory, turns handles
 * into eight hex digits and back, and builds Unix socket addresses. Handle 0 is neither drawn nor
 * parsed. Binding and probing a node both go through socketAddress(), which rejects paths that are
 * too long.
 */
#include "platform/windows/WindowDirectory.h"

#include <sys/random.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/core/RuntimeDir.h"
#include "platform/core/UniqueFd.h"

namespace vxt::platform {
namespace {

constexpr int kNameAttempts = 64;

}  // namespace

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
  // Accepts just the form handleName() writes: "000000ff" gives 255, while "ff" and "000000FF" are
  // rejected. The digits checked here always fit 32 bits, so the conversion below needs no error
  // check.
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
  // The terminating zero needs a byte too: of Linux's 108 bytes a path can use 107.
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

WindowHandle randomHandle() {
  WindowHandle handle = 0;
  while (handle == 0) {
    // A failed or short read may leave part of the handle written; setting it to 0 draws again.
    if (::getrandom(&handle, sizeof handle, 0) != sizeof handle) handle = 0;
  }
  return handle;
}

// Binding creates the node atomically, so a name in use fails with EADDRINUSE and
// another one is drawn.
std::filesystem::path bindPendingNode(int fd, const std::filesystem::path& dir, std::error_code& ec) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path node = dir / (std::string(kPendingNodePrefix) + handleName(randomHandle()));
    std::optional<SocketAddress> address = socketAddress(node, ec);
    // Another name would be just as long, so there is no use in a further attempt.
    if (!address) return {};
    if (::bind(fd, address->get(), address->length) == 0) return node;
    if (errno != EADDRINUSE) {
      ec = {errno, std::system_category()};
      return {};
    }
  }
  ec = std::make_error_code(std::errc::address_in_use);
  return {};
}

bool refusesConnections(const std::filesystem::path& node) {
  std::error_code ec;
  std::optional<SocketAddress> address = socketAddress(node, ec);
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  // When nothing can be tested the answer is false, and removeLeftovers() keeps the node.
  if (!address || !fd) return false;
  // Only a refusal counts: a live listener with a full backlog fails this non-blocking connect
  // with EAGAIN instead.
  return ::connect(fd.get(), address->get(), address->length) != 0 && errno == ECONNREFUSED;
}

}  // namespace vxt::platform
