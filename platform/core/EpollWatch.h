#pragma once
#include <sys/epoll.h>

#include <cerrno>
#include <system_error>

namespace vxt::platform {

// Adds fd to an epoll set, reported while readable (level-triggered) under its own number.
inline std::error_code watchReadable(int epoll, int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  if (::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) != 0) return {errno, std::system_category()};
  return {};
}

}  // namespace vxt::platform
