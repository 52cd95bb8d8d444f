#include "platform/shared/NamedMutex.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/core/AnnouncedLock.h"

namespace vxt::platform {

namespace {

// 'VXM' and layout version 1. Written last by the initialising opener; an opener that
// joins existing holders accepts the file only when it finds exactly this value.
constexpr std::uint32_t kLockFormat = 0x56584D01u;

struct LockFile {
  std::uint32_t format;
  std::uint32_t reserved;
  pthread_mutex_t mutex;
};

std::error_code initialiseMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attr;
  int rc = pthread_mutexattr_init(&attr);
  if (rc != 0) return {rc, std::system_category()};
  if ((rc = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED)) == 0 &&
      (rc = pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST)) == 0 &&
      (rc = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE)) == 0)
    rc = pthread_mutex_init(mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  return {rc, std::system_category()};
}

// Called by HeldFileMapping under its exclusive lock, on a zero-filled file, so no other
// process can see the mutex half made.
std::error_code initialiseLockFile(void* data, std::size_t) {
  auto* file = static_cast<LockFile*>(data);
  if (std::error_code ec = initialiseMutex(&file->mutex)) return ec;
  std::atomic_ref<std::uint32_t>(file->format).store(kLockFormat, std::memory_order_release);
  return {};
}

timespec monotonicDeadline(std::chrono::milliseconds timeout) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = timeout.count();
  now.tv_sec += static_cast<time_t>(ms / 1000);
  now.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (now.tv_nsec >= 1000000000L) {
    now.tv_sec += 1;
    now.tv_nsec -= 1000000000L;
  }
  return now;
}

LockResult resultOf(int rc, pthread_mutex_t* mutex) {
  switch (rc) {
    case 0:
      return LockResult::Acquired;
    case EOWNERDEAD:
      // We own it in the inconsistent state, the only state in which this cannot fail.
      pthread_mutex_consistent(mutex);
      return LockResult::Abandoned;
    case EBUSY:
    case ETIMEDOUT:
      return LockResult::TimedOut;
    default:
      return LockResult::Error;  // ENOTRECOVERABLE, EAGAIN (recursion too deep)
  }
}

}  // namespace

std::unique_ptr<NamedMutex> NamedMutex::open(std::string_view name, std::error_code& ec) {
  if (name.empty()) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  auto file = HeldFileMapping::open(std::string(name) + ".lock", sizeof(LockFile), initialiseLockFile, ec);
  if (!file) return nullptr;
  auto* layout = static_cast<LockFile*>(file->data());
  if (std::atomic_ref<std::uint32_t>(layout->format).load(std::memory_order_acquire) != kLockFormat) {
    ec = NamedObjectError::UnknownFormat;
    return nullptr;
  }
  return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(file)));
}

pthread_mutex_t* NamedMutex::mutex() const { return &static_cast<LockFile*>(file_->data())->mutex; }

LockResult NamedMutex::lock(std::chrono::milliseconds timeout) {
  // Try first: a free mutex then costs no clock read.
  int rc = pthread_mutex_trylock(mutex());
  if (rc == EBUSY && timeout.count() > 0) {
    const timespec deadline = monotonicDeadline(timeout);
    announcedLock(mutex(), [&] {
      rc = pthread_mutex_clocklock(mutex(), CLOCK_MONOTONIC, &deadline);
      return rc == 0 || rc == EOWNERDEAD;
    });
  }
  return resultOf(rc, mutex());
}

std::error_code NamedMutex::unlock() { return {pthread_mutex_unlock(mutex()), std::system_category()}; }

}  // namespace vxt::platform
