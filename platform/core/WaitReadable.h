#pragma once

namespace vxt::platform {

// Waits at most timeoutMs until fd is readable. False on time-out and on error, and as
// soon as a caught signal arrives, so that the caller sees at once what its handler set.
bool waitReadable(int fd, int timeoutMs);

}  // namespace vxt::platform
