#include "platform/sockets/PacketSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

namespace vxt::platform {

namespace {

constexpr auto kBacklogRetry = std::chrono::milliseconds(5);

std::error_code lastError() { return {errno, std::system_category()}; }

bool makeAddress(const std::filesystem::path& path, sockaddr_un& addr, std::error_code& ec) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof addr.sun_path) {
    ec = std::make_error_code(std::errc::filename_too_long);
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.native().size() + 1);
  return true;
}

// Waits for events on fd; false with ec set on time-out or error.
bool waitFor(int fd, short events, int timeoutMs, std::error_code& ec) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeoutMs);
    if (n > 0) return true;
    if (n == 0) {
      ec = std::make_error_code(std::errc::timed_out);
      return false;
    }
    if (errno != EINTR) {
      ec = lastError();
      return false;
    }
  }
}

}  // namespace

UniqueFd listenPacket(const std::filesystem::path& path, std::error_code& ec) {
  ec.clear();
  sockaddr_un addr;
  if (!makeAddress(path, addr, ec)) return {};
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) {
    ec = lastError();
    return {};
  }
  ::unlink(path.c_str());
  mode_t old = ::umask(0177);
  int bound = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (bound != 0 || ::listen(fd.get(), 64) != 0) {
    ec = lastError();
    return {};
  }
  return fd;
}

UniqueFd connectPacket(const std::filesystem::path& path, std::error_code& ec, std::chrono::milliseconds timeout) {
  ec.clear();
  sockaddr_un addr;
  if (!makeAddress(path, addr, ec)) return {};
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) {
    ec = lastError();
    return {};
  }
  // A Unix socket's connect does not wait when the backlog is full (EAGAIN): look again
  // for room until the time is up.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) {
      ec = errno == EAGAIN ? std::make_error_code(std::errc::timed_out) : lastError();
      return {};
    }
    std::this_thread::sleep_for(kBacklogRetry);
  }
  int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ec = lastError();
    return {};
  }
  return fd;
}

std::error_code sendPacket(int fd, std::span<const uint8_t> packet, int timeoutMs) {
  std::error_code ec;
  for (;;) {
    ssize_t n = ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == static_cast<ssize_t>(packet.size())) return {};
    if (n >= 0) return std::make_error_code(std::errc::message_size);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return lastError();
    if (!waitFor(fd, POLLOUT, timeoutMs, ec)) return ec;
  }
}

std::vector<uint8_t> receivePacket(int fd, size_t maxBytes, int timeoutMs, std::error_code& ec) {
  ec.clear();
  if (!waitFor(fd, POLLIN, timeoutMs, ec)) return {};
  std::vector<uint8_t> packet(maxBytes);
  for (;;) {
    ssize_t n = ::recv(fd, packet.data(), packet.size(), MSG_DONTWAIT);
    if (n >= 0) {
      packet.resize(static_cast<size_t>(n));
      return packet;
    }
    if (errno == EINTR) continue;
    ec = (errno == EAGAIN || errno == EWOULDBLOCK) ? std::make_error_code(std::errc::timed_out) : lastError();
    return {};
  }
}

namespace {

std::optional<ucred> peerCredentials(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return std::nullopt;
  return cred;
}

}  // namespace

long peerUid(int fd) {
  std::optional<ucred> cred = peerCredentials(fd);
  return cred ? static_cast<long>(cred->uid) : -1;
}

long peerPid(int fd) {
  std::optional<ucred> cred = peerCredentials(fd);
  return cred ? static_cast<long>(cred->pid) : -1;
}

}  // namespace vxt::platform
