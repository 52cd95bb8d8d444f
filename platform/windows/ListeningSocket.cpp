#include "platform/windows/ListeningSocket.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/EpollWatch.h"
#include "platform/core/SystemLog.h"
#include "platform/sockets/PacketSocket.h"
#include "platform/sockets/SameUserPeer.h"

namespace vxt::platform {
namespace {

// How long accepting rests when the process is out of descriptors.
constexpr long kPauseMs = 100;

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

ListeningSocket::ListeningSocket(UniqueFd listener, std::string owner)
    : listener_(std::move(listener)), owner_(std::move(owner)) {}

std::unique_ptr<ListeningSocket> ListeningSocket::listenAt(const std::filesystem::path& path, std::error_code& ec) {
  UniqueFd fd = listenPacket(path, ec);
  if (!fd) return nullptr;
  return std::make_unique<ListeningSocket>(std::move(fd), path.string());
}

void ListeningSocket::keepReserve() {
  keepsReserve_ = true;
  reserve_.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
}

std::error_code ListeningSocket::watchIn(int epoll) {
  epoll_ = epoll;
  pause_.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!pause_) return {errno, std::system_category()};
  if (std::error_code ec = watchReadable(epoll_, listener_.get())) return ec;
  return watchReadable(epoll_, pause_.get());
}

bool ListeningSocket::acceptPending(std::vector<Accepted>& accepted, std::error_code& ec) {
  if (keepsReserve_ && !reserve_) reserve_.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  bool any = false;
  for (;;) {
    UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (outOfDescriptors(errno) && reserve_) {
        reserve_.reset();  // its number goes to the connection accepted next
        continue;
      }
      if (outOfDescriptors(errno))
        pause();
      else if (errno != EAGAIN)
        ec = {errno, std::system_category()};
      return any;
    }
    any = true;
    const long sender = peerIsCurrentUser(fd.get()) ? peerPid(fd.get()) : -1;
    if (sender >= 0) accepted.push_back(Accepted{std::move(fd), sender});
    if (keepsReserve_ && !reserve_) return any;  // the reserve's one connection at a time
  }
}

// Out of descriptors: the connection stays in the backlog, and the listener, readable
// still, would make every wait return at once. It rests for a moment, in which
// connections may close, instead; nothing queued is lost.
void ListeningSocket::pause() {
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_.get(), nullptr);
  const itimerspec once{{0, 0}, {0, kPauseMs * 1000000}};
  ::timerfd_settime(pause_.get(), 0, &once, nullptr);
  if (reportedNoDescriptors_) return;
  reportedNoDescriptors_ = true;
  logWarning(owner_ + ": out of file descriptors, connections wait");
}

void ListeningSocket::resume() {
  uint64_t expiries = 0;
  if (::read(pause_.get(), &expiries, sizeof expiries) != sizeof expiries) return;
  watchReadable(epoll_, listener_.get());
}

}  // namespace vxt::platform
