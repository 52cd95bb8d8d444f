#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

// A listening socket watched in an epoll set that accepts the connections of this
// process's user (others are closed unread). Out of descriptors (EMFILE and the like) it
// leaves the set for 100 ms instead of making every wait return at once: the connections
// wait in the backlog, and the first time it says so in the system log.
class ListeningSocket {
 public:
  struct Accepted {
    UniqueFd fd;
    long sender;  // process id
  };

  // `owner` names it in the log.
  ListeningSocket(UniqueFd listener, std::string owner);
  // A SOCK_SEQPACKET socket listening at `path` (listenPacket), named by its path in the log.
  static std::unique_ptr<ListeningSocket> listenAt(const std::filesystem::path& path, std::error_code& ec);

  // For a socket of short requests that must get through while the process is out of
  // descriptors (a control socket): one descriptor is kept in reserve and given up for one
  // connection at a time, taken back at the next accept once that one is closed.
  void keepReserve();

  // Adds the socket and its pause timer to the epoll set.
  std::error_code watchIn(int epoll);

  int descriptor() const { return listener_.get(); }
  int pauseDescriptor() const { return pause_.get(); }

  // Appends the connections that wait; true when any came (closed unread or not).
  bool acceptPending(std::vector<Accepted>& accepted, std::error_code& ec);
  // The pause timer fired: back into the epoll set.
  void resume();

 private:
  void pause();

  UniqueFd listener_;
  // Made with the socket, since none can be made once descriptors run out.
  UniqueFd pause_;
  UniqueFd reserve_;
  bool keepsReserve_ = false;
  int epoll_ = -1;
  std::string owner_;
  bool reportedNoDescriptors_ = false;
};

}  // namespace vxt::platform
