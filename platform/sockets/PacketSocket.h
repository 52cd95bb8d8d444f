#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

// Unix-domain SOCK_SEQPACKET sockets: one message per packet, connection-oriented,
// used for the virtual console's nodes and control socket. Every descriptor is
// close-on-exec.

// Listens at path (an old node there is replaced), node mode 0600.
UniqueFd listenPacket(const std::filesystem::path& path, std::error_code& ec);
// A listener whose process is stopped or too busy lets its backlog fill up: a connect
// waits at most `timeout` for room, then fails with errc::timed_out.
inline constexpr std::chrono::milliseconds kConnectWait{1000};
UniqueFd connectPacket(const std::filesystem::path& path, std::error_code& ec,
                       std::chrono::milliseconds timeout = kConnectWait);

// Sends one packet within timeoutMs (negative: no limit).
std::error_code sendPacket(int fd, std::span<const uint8_t> packet, int timeoutMs);
// Receives one packet of at most maxBytes within timeoutMs. An empty result with no
// error means the peer closed the connection; errc::timed_out when nothing came.
std::vector<uint8_t> receivePacket(int fd, size_t maxBytes, int timeoutMs, std::error_code& ec);

// The user id of the peer of a connected socket, or -1.
long peerUid(int fd);
// The process id of the peer of a connected socket (for a connecting socket: the process
// that made the listener), or -1; 0 when it lives in a pid namespace we cannot see.
long peerPid(int fd);

}  // namespace vxt::platform
