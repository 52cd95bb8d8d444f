#pragma once

namespace vxt::platform {

// Runs `prepare` in the thread that calls fork() just before it, then `parent` in the
// parent and `child` in the new process just after it (pthread_atfork), so that state
// guarded by a lock is never copied half changed.
void onFork(void (*prepare)(), void (*parent)(), void (*child)());

}  // namespace vxt::platform
