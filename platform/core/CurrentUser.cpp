/*
 * Reads the effective user id with geteuid, which cannot fail.
 */
#include "platform/core/CurrentUser.h"

#include <unistd.h>

namespace vxt::platform {

long currentUserId() { return static_cast<long>(::geteuid()); }

}  // namespace vxt::platform
