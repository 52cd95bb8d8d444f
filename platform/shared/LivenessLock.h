#pragma once
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

// A lock that a process holds for as long as it lives: an exclusive flock on a
// file of the runtime folder. The kernel drops it when the process ends, however
// it ends, so other processes can tell a live holder from a dead one.
class LivenessLock {
 public:
  static std::unique_ptr<LivenessLock> hold(const std::filesystem::path& file, std::error_code& ec);
  // Gives the lock up and removes its file.
  ~LivenessLock();
  LivenessLock(const LivenessLock&) = delete;
  LivenessLock& operator=(const LivenessLock&) = delete;

  // In a child made by fork(): closes the child's copy of the descriptor. The lock and
  // its file stay with the parent; the object must not be used or destroyed afterwards.
  void closeInChild() { fd_.reset(); }

  // True while some process holds the lock of file; a file left by a dead holder is removed.
  static bool isHeld(const std::filesystem::path& file);

 private:
  LivenessLock(UniqueFd fd, std::filesystem::path file) : fd_(std::move(fd)), file_(std::move(file)) {}
  UniqueFd fd_;
  std::filesystem::path file_;
};

}  // namespace vxt::platform
