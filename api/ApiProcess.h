#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "api/DriverControl.h"
#include "api/HidDevice.h"
#include "api/SessionGate.h"
#include "api/SharedState.h"
#include "api/vxtapi.h"

namespace vxt::mixer {
class ConsoleMixer;
}  // namespace vxt::mixer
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
// client count and the per-process services. One instance per process: a child made
// by fork() gets a fresh one at the fork and never touches its parent's (see
// resetInChild).
//
// Guards: `gate` is held exclusively by VXT_Open and VXT_Close for every field below;
// the event thread, which they start and end, also uses the device services (hid,
// mixer, player, keyboard, driver) while it runs, and the shared block is read and
// written under the shared mutex (lock()).
class ApiProcess {
 public:
  static ApiProcess& instance();

  SessionGate gate;

  bool isOpen() const { return block_ != nullptr; }
  SharedState& block() { return *block_; }

  // Creates or opens the named mutex and block; the result codes of VXT_Open.
  VXTRESULT openNamedObjects();
  void closeNamedObjects();

  // Takes the shared mutex within the wait; false on time-out.
  bool lock();
  void unlock();

  DriverControl& driver() { return driver_; }

  // Run as the process ends or unloads the library, by whoever opened clients: they are
  // closed so that the console passes to the next process instead of staying with a
  // dead owner.
  void whenEnding(std::function<void()> closeClients) { whenEnding_ = std::move(closeClients); }

  // Takes this process's liveness lock for a new serial; false when it cannot.
  bool holdLiveness(const std::filesystem::path& file);

  uint32_t serial() const { return serial_.load(); }
  void setSerial(uint32_t serial) { serial_.store(serial); }
  // Read without the shared mutex (the event thread asks between its calls), so the
  // owner's serial is written as an atomic.
  bool isOwner() { return serial() != 0 && loadFlag(block_->ownerSerial) == serial(); }

  int clientCount = 0;                                    // gate
  std::unique_ptr<EventThread> eventThread;               // gate
  HidDevice hid;                                          // the event thread while it runs; gate otherwise
  std::unique_ptr<mixer::ConsoleMixer> mixer;             // as hid
  uint32_t masterMuteRight = 0;                           // event thread; kept from an earlier four-channel read
  std::unique_ptr<SoundPlayer> player;                    // made and destroyed under gate, played by the event thread
  int soundBinding[kSoundEffects] = {};                   // as player
  std::unique_ptr<platform::KeyboardOutput> keyboard;     // event thread
  std::chrono::steady_clock::time_point keyboardCreated;  // as keyboard

 private:
  struct Current;
  ApiProcess();
  ~ApiProcess();
  static Current& current();
  static void lockForFork();
  static void unlockAfterFork();
  static void resetInChild();

  std::unique_ptr<platform::NamedMutex> mutex_;       // gate
  std::unique_ptr<platform::SharedBlock> section_;    // gate
  SharedState* block_ = nullptr;                      // gate; the block itself under lock()
  std::atomic<uint32_t> serial_{0};                   // written under gate, read by any thread
  std::unique_ptr<platform::LivenessLock> liveness_;  // gate
  std::function<void()> whenEnding_;                  // gate
  DriverControl driver_;  // opened under gate; used by setters (gate shared) and the event thread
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
