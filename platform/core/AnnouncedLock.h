#pragma once

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace vxt::platform {

// Runs `tryLock` (true when it took `mutex`) and, in a ThreadSanitizer build, tells the
// sanitizer about it: it does not intercept pthread_mutex_clocklock, which the timed
// waits on a mutex use (std::timed_mutex::try_lock_until among them), and would take
// every later unlock for a fault and the data the mutex guards for raced.
template <typename TryLock>
bool announcedLock(void* mutex, TryLock tryLock) {
#if defined(__SANITIZE_THREAD__)
  __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
  const bool held = tryLock();
  __tsan_mutex_post_lock(mutex, __tsan_mutex_try_lock | (held ? 0 : __tsan_mutex_try_lock_failed), 0);
  return held;
#else
  (void)mutex;
  return tryLock();
#endif
}

}  // namespace vxt::platform
