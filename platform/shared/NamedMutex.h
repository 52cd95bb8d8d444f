#pragma once
#include "platform/shared/HeldFileMapping.h"

#include <pthread.h>
#include <chrono>
#include <memory>
#include <string_view>
#include <system_error>

namespace vxt::platform {

enum class LockResult {
  Acquired,
  Abandoned,  // the previous owner died holding it; the caller now owns it
  TimedOut,
  Error,
};

// A mutex shared by the processes of the user, owned by a thread and recursive, living in
// <runtime>/<name>.lock. When its owner dies, the next locker gets it as Abandoned.
class NamedMutex {
 public:
  // Errors as for SharedBlock, plus NamedObjectError::UnknownFormat for a lock file that
  // other processes hold but that no build of ours initialised.
  static std::unique_ptr<NamedMutex> open(std::string_view name, std::error_code& ec);
  // No thread of this process may still own the mutex through this object.
  ~NamedMutex() = default;

  // Waits at most `timeout` (0: just a try). Acquired and Abandoned mean the calling thread
  // owns it once more and must call unlock() once for it.
  LockResult lock(std::chrono::milliseconds timeout);
  // Fails (EPERM) when the calling thread does not own the mutex.
  std::error_code unlock();

 private:
  explicit NamedMutex(std::unique_ptr<HeldFileMapping> file) : file_(std::move(file)) {}
  pthread_mutex_t* mutex() const;

  std::unique_ptr<HeldFileMapping> file_;
};

// Owns one level of a NamedMutex from construction (if the lock succeeded) to destruction.
class NamedMutexGuard {
 public:
  NamedMutexGuard(NamedMutex& mutex, std::chrono::milliseconds timeout) : mutex_(mutex), result_(mutex.lock(timeout)) {}
  ~NamedMutexGuard() {
    if (owns()) mutex_.unlock();
  }
  NamedMutexGuard(const NamedMutexGuard&) = delete;
  NamedMutexGuard& operator=(const NamedMutexGuard&) = delete;

  LockResult result() const { return result_; }
  bool owns() const { return result_ == LockResult::Acquired || result_ == LockResult::Abandoned; }

 private:
  NamedMutex& mutex_;
  LockResult result_;
};

}  // namespace vxt::platform
