#pragma once
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vxt::platform {

// A message window; 0 = none.
using WindowHandle = uint32_t;

// <runtime>/win: the private folder holding one socket node per message window
// (named by the handle in 8 hex digits) and the title entries.
std::filesystem::path windowDirectory(std::error_code& ec);

std::string handleName(WindowHandle handle);
// A window's node is bound under this prefix and a random name, and linked to its handle's
// name only once it listens: a handle node that refuses connections is always one whose
// process ended.
inline constexpr std::string_view kPendingNodePrefix = "new-";
std::optional<WindowHandle> parseHandleName(std::string_view name);

// A random handle, never 0.
WindowHandle randomHandle();
// Binds the listening socket fd to a new node <dir>/new-<random>; empty on failure.
std::filesystem::path bindPendingNode(int fd, const std::filesystem::path& dir, std::error_code& ec);
// A socket node without a listener: its process ended (nodes listen before they are published).
bool refusesConnections(const std::filesystem::path& node);

// The address of a socket node; fails with filename_too_long beyond sun_path.
struct SocketAddress {
  sockaddr_un address{};
  socklen_t length = 0;
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};
std::optional<SocketAddress> socketAddress(const std::filesystem::path& node, std::error_code& ec);

}  // namespace vxt::platform
