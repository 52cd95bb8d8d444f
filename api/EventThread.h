#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "api/Dispatcher.h"
#include "api/EventWindowMessages.h"
#include "api/vxtapi.h"
#include "platform/core/UniqueFd.h"
#include "platform/windows/MessageRecord.h"

namespace vxt::platform {
class DeviceChangeMonitor;
class EventLoop;
class MessageWindow;
}  // namespace vxt::platform

namespace vxt::api {

class ApiProcess;

inline constexpr uint32_t kSettleTimer = 1;
inline constexpr int kSettleDelayMs = 250;
inline constexpr uint32_t kOwnerCheckTimer = 2;
inline constexpr int kOwnerCheckDelayMs = 50;
inline constexpr int kOwnerChecks = 40;
inline constexpr uint32_t kOwnerRetryTimer = 3;

// The process's event thread and its hidden event window: device arrival and
// removal, the ownership hand-over, and the owner's input reports.
class EventThread {
 public:
  explicit EventThread(ApiProcess& process);
  ~EventThread();
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  // The published event window; 0 until it exists and after it was destroyed.
  VXTHWND window() const { return window_.load(); }
  // Waits at most `wait` for the window to be published; true once it is, false at once
  // when the thread ended without it.
  bool waitForWindow(std::chrono::milliseconds wait);
  void quit();

  // Asks a process's event window to take the device (it checks that it owns it).
  static void tellToTakeDevice(VXTHWND eventWindow);

 private:
  void run();
  // The window's life on this thread; false, with ec telling why, when it could not be made.
  bool runWindow(std::error_code& ec);
  // Tells a waiting VXT_Open that the thread ended (its window failed, or it quit).
  void endRun();
  intptr_t onMessage(const platform::Message& message);
  void onDeviceChange();
  void onSettled();
  void notifyOwnClients(uint32_t code);
  // Keeps a connection to the owner's event window and a handle of the process that
  // made it: either tells that the owner is gone, however it ended. The handle also
  // tells when a forked child of the owner still holds copies of its descriptors.
  void watchOwner();
  void unwatchOwner();
  void onOwnerGone();
  // An owner whose window does not answer is ending (its liveness lock may outlive
  // its window by a moment) or not up yet: look again shortly, a bounded number of times.
  void scheduleOwnerCheck();
  // The shared mutex was not had in time: the owner's state is unknown, so look again
  // shortly, for as long as it takes.
  void retryOwnerCheck();

  ApiProcess& process_;
  std::atomic<VXTHWND> window_{0};
  std::mutex publishMutex_;
  std::condition_variable published_;
  bool ended_ = false;  // publishMutex_
  std::unique_ptr<platform::EventLoop> loop_;
  std::unique_ptr<platform::MessageWindow> messageWindow_;
  std::unique_ptr<platform::DeviceChangeMonitor> monitor_;
  bool lastPresence_ = false;
  platform::UniqueFd ownerWatch_;
  platform::UniqueFd ownerProcess_;
  int ownerChecks_ = 0;
  bool ownerBusyLogged_ = false;  // a full backlog of the owner is told once per watch
  Dispatcher dispatcher_;
  std::thread thread_;
};

}  // namespace vxt::api
