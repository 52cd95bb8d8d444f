#pragma once
#include <sys/types.h>

namespace vxt::platform {

// Hands a child process to the process-wide reaper thread, which collects its exit
// status as soon as it ends, so that programs started and forgotten (the control
// panel from a client of the device API, the web updater from the control panel)
// never linger as zombies in a long-running process.
//
// The reaper watches each child through a pidfd, so it neither needs nor touches
// SIGCHLD and never collects a child it was not given (a waitpid(-1) would). Where a
// pidfd cannot be had, the child is polled with WNOHANG once a second instead. The
// thread starts with the first child, blocks every signal, and is stopped and joined
// when the program exits or the shared object holding it is unloaded. A forked copy
// of the process that has not exec'd must not hand it children.
void reapInBackground(pid_t child);

}  // namespace vxt::platform
