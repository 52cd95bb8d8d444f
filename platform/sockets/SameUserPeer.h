#pragma once

namespace vxt::platform {

// True when the peer of the connected socket fd runs as the user this process acts as:
// the virtual console's sockets serve their own user only.
bool peerIsCurrentUser(int fd);

}  // namespace vxt::platform
