#pragma once
#include <chrono>
#include <string>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "api/DriverControl.h"
#include "api/HidDevice.h"
#include "api/SharedState.h"
#include "api/vxtapi.h"

namespace vxt {
class ConsoleMixer;
}
namespace vxt::platform {
class KeyboardOutput;
class LivenessLock;
class NamedMutex;
class SharedBlock;
}  // namespace vxt::platform

namespace vxt::api {

class EventThread;
class SoundPlayer;

inline constexpr int kSoundEffects = 5;

inline constexpr int kMutexWaitMs = 5000;

// The library's state in this process: the named objects, the serial, the
// client count and the per-process services. One instance per process.
class ApiProcess {
 public:
  static ApiProcess& instance();

  bool isOpen() const { return block_ != nullptr; }
  SharedState& block() { return *block_; }

  // Creates or opens the named mutex and block; the result codes of VXT_Open.
  VXTRESULT openNamedObjects();
  void closeNamedObjects();

  // Takes the shared mutex within the wait; false on time-out.
  bool lock();
  void unlock();

  DriverControl& driver() { return driver_; }

  // Takes this process's liveness lock for a new serial; false when it cannot.
  bool holdLiveness(const std::filesystem::path& file);

  uint32_t serial() const { return serial_.load(); }
  void setSerial(uint32_t serial) { serial_.store(serial); }
  bool isOwner() { return serial() != 0 && block_->ownerSerial == serial(); }

  int clientCount = 0;
  bool windows2000 = false;
  std::unique_ptr<EventThread> eventThread;
  HidDevice hid;
  std::unique_ptr<ConsoleMixer> mixer;
  uint32_t masterMuteRight = 0;  // kept from an earlier four-channel read
  std::unique_ptr<SoundPlayer> player;
  int soundBinding[kSoundEffects] = {};
  std::unique_ptr<platform::KeyboardOutput> keyboard;
  std::chrono::steady_clock::time_point keyboardCreated;
  std::string keyboardFailure;  // the reason last logged, so that each is said once

 private:
  ApiProcess();
  ~ApiProcess();

  std::unique_ptr<platform::NamedMutex> mutex_;
  std::unique_ptr<platform::SharedBlock> section_;
  SharedState* block_ = nullptr;
  std::atomic<uint32_t> serial_{0};
  std::unique_ptr<platform::LivenessLock> liveness_;
  DriverControl driver_;
};

// Holds the shared mutex for a scope when it could be taken.
class BlockLock {
 public:
  explicit BlockLock(ApiProcess& process) : process_(process), held_(process.lock()) {}
  ~BlockLock() {
    if (held_) process_.unlock();
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  bool held() const { return held_; }

 private:
  ApiProcess& process_;
  bool held_;
};

}  // namespace vxt::api
