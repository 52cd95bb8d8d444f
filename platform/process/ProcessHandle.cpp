#include "platform/process/ProcessHandle.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace vxt::platform {

// Through syscall(): glibc 2.36's <sys/pidfd.h> cannot be used from C++.
UniqueFd openProcessHandle(pid_t pid) { return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))); }

}  // namespace vxt::platform
