#include "platform/HidrawDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/HidError.h"

namespace vxt::platform {

namespace {

using Clock = std::chrono::steady_clock;

// udev usually fixes a new node's permissions within a few tens of milliseconds.
constexpr int kOpenAttempts = 10;
// Ten attempts have nine pauses between them, about 270 ms in all.
constexpr std::chrono::milliseconds kOpenRetryDelay{30};

std::error_code lastError() { return {errno, std::system_category()}; }

bool isTransient(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::permission_denied ||
         ec == std::errc::operation_not_permitted || ec == std::errc::connection_refused ||
         ec == std::errc::resource_unavailable_try_again;
}

std::error_code connectSocket(const std::filesystem::path& node, UniqueFd& out) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& path = node.native();
  if (path.size() >= sizeof(address.sun_path)) return std::make_error_code(std::errc::filename_too_long);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return lastError();
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return lastError();
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return lastError();
  if (peer.uid != ::geteuid() && peer.uid != 0) return HidError::UntrustedPeer;
  out = std::move(fd);
  return {};
}

std::error_code openNode(const std::filesystem::path& node, UniqueFd& out, bool& isSocket) {
  struct stat status {};
  if (::stat(node.c_str(), &status) != 0) return lastError();
  isSocket = S_ISSOCK(status.st_mode);
  if (isSocket) return connectSocket(node, out);
  UniqueFd fd(::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return lastError();
  out = std::move(fd);
  return {};
}

// A negative timeout means no limit, expressed as the largest time point, which pollTimeout turns
// into poll's -1.
Clock::time_point deadlineAfter(std::chrono::milliseconds timeout) {
  return timeout.count() < 0 ? Clock::time_point::max() : Clock::now() + timeout;
}

int pollTimeout(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return -1;
  // Rounded up: with 0.4 ms left, rounding down would poll for 0 ms and report a timeout too
  // early.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

// A hangup counts only when the wanted event is absent, so reports still queued can be read first.
bool gone(short revents, short wanted) {
  return !(revents & wanted) && (revents & (POLLHUP | POLLERR | POLLNVAL));
}

}  // namespace

HidrawDevice::HidrawDevice(UniqueFd fd, UniqueFd wake, bool isSocket, const HidCaps& caps)
    : fd_(std::move(fd)), wake_(std::move(wake)), isSocket_(isSocket), caps_(caps) {}

std::unique_ptr<HidrawDevice> HidrawDevice::open(const HidInterface& interface, std::error_code& ec) {
  const auto caps = readHidCaps(interface, ec);
  if (!caps) return nullptr;
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake) {
    ec = lastError();
    return nullptr;
  }
  UniqueFd fd;
  bool isSocket = false;
  for (int attempt = 1;; ++attempt) {
    ec = openNode(interface.node, fd, isSocket);
    if (!ec) break;
    if (attempt == kOpenAttempts || !isTransient(ec)) return nullptr;
    std::this_thread::sleep_for(kOpenRetryDelay);
  }
  return std::unique_ptr<HidrawDevice>(new HidrawDevice(std::move(fd), std::move(wake), isSocket, *caps));
}

std::error_code HidrawDevice::waitFor(short events, Clock::time_point deadline, short& revents) {
  for (;;) {
    // The poll timeout is worked out afresh on each pass, so interrupting signals do not extend
    // the wait.
    pollfd fds[] = {{fd_.get(), events, 0}, {wake_.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, pollTimeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    // Looked at before the device, so a stop wins even when a report is ready.
    if (fds[1].revents) return std::make_error_code(std::errc::operation_canceled);
    if (ready == 0) return std::make_error_code(std::errc::timed_out);
    revents = fds[0].revents;
    return {};
  }
}

std::size_t HidrawDevice::read(std::span<uint8_t> buffer, std::chrono::milliseconds timeout, std::error_code& ec) {
  const std::size_t offset = !isSocket_ && !caps_.usesReportIds ? 1 : 0;
  if (buffer.size() <= offset) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return 0;
  }
  const auto deadline = deadlineAfter(timeout);
  for (;;) {
    short revents = 0;
    if ((ec = waitFor(POLLIN, deadline, revents))) return 0;
    if (gone(revents, POLLIN)) break;
    const ssize_t n = ::read(fd_.get(), buffer.data() + offset, buffer.size() - offset);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      ec = lastError();
      return 0;
    }
    // A socket may carry an empty packet; end of file is a vanished peer or device.
    if (n == 0 && isSocket_ && !(revents & POLLHUP)) continue;
    if (n == 0) break;
    if (offset) buffer[0] = 0;
    return static_cast<std::size_t>(n) + offset;
  }
  ec = std::make_error_code(std::errc::no_such_device);
  return 0;
}

std::error_code HidrawDevice::write(std::span<const uint8_t> report, std::chrono::milliseconds timeout) {
  if (report.empty()) return std::make_error_code(std::errc::invalid_argument);
  std::span<const uint8_t> data = report;
  if (!isSocket_ && !caps_.usesReportIds) {
    if (report[0] != 0) return HidError::BadReportId;
    data = report.subspan(1);
  }
  const auto deadline = deadlineAfter(timeout);
  for (;;) {
    short revents = 0;
    if (auto ec = waitFor(POLLOUT, deadline, revents)) return ec;
    if (gone(revents, POLLOUT)) return std::make_error_code(std::errc::no_such_device);
    const ssize_t n = isSocket_ ? ::send(fd_.get(), data.data(), data.size(), MSG_NOSIGNAL)
                                : ::write(fd_.get(), data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      if (errno == EPIPE || errno == ECONNRESET) return std::make_error_code(std::errc::no_such_device);
      return lastError();
    }
    if (static_cast<std::size_t>(n) != data.size()) return std::make_error_code(std::errc::io_error);
    return {};
  }
}

// Nothing reads the eventfd, so it stays signalled and later reads and writes are cancelled too.
void HidrawDevice::stop() { ::eventfd_write(wake_.get(), 1); }

}  // namespace vxt::platform
