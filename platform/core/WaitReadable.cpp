/*
 * Polls one descriptor; a hang-up or error event also counts as ready.
 */
#include "platform/core/WaitReadable.h"

#include <poll.h>

namespace vxt::platform {

bool waitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

}  // namespace vxt::platform
