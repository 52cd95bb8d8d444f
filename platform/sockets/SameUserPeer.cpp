#include "platform/sockets/SameUserPeer.h"

#include "platform/core/CurrentUser.h"
#include "platform/sockets/PacketSocket.h"

namespace vxt::platform {

bool peerIsCurrentUser(int fd) { return peerUid(fd) == currentUserId(); }

}  // namespace vxt::platform
