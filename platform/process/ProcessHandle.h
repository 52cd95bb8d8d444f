#pragma once
#include <sys/types.h>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

// A descriptor of process `pid` (a pidfd) that becomes readable when the process ends,
// whoever else holds copies of its descriptors. Empty, errno set, when the process does
// not exist (ESRCH) or the kernel has no pidfds.
UniqueFd openProcessHandle(pid_t pid);

}  // namespace vxt::platform
