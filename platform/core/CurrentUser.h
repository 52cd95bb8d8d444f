#pragma once

namespace vxt::platform {

// The user this process acts as (its effective user id), as peerUid() reports a peer.
long currentUserId();

}  // namespace vxt::platform
