#include "api/EventThread.h"

#include "api/ApiProcess.h"
#include "api/EffectSettings.h"
#include "api/Notifications.h"
#include "api/ProcessLiveness.h"
#include "api/ProcessServices.h"
#include "api/ReportProtocol.h"
#include "platform/core/DeviceRoot.h"
#include "platform/core/MonotonicClock.h"
#include "platform/core/QuietThread.h"
#include "platform/core/SystemLog.h"
#include "platform/events/EventLoop.h"
#include "platform/hid/DeviceChangeMonitor.h"
#include "platform/process/ProcessHandle.h"
#include "platform/sockets/PacketSocket.h"
#include "platform/windows/MessageWindow.h"
#include "platform/windows/WindowConnections.h"
#include "platform/windows/WindowDirectory.h"

namespace vxt::api {

namespace {

// A hand-over is a synchronous send; a receiver that never answers must not hold
// the closing process for ever.
constexpr auto kTakeDeviceTimeout = std::chrono::milliseconds(kMutexWaitMs);
// The event thread takes no message while it connects: a stopped owner, whose backlog is
// full, costs it this long per look.
constexpr auto kOwnerConnectWait = std::chrono::milliseconds(100);

}  // namespace

// The loop is made before the thread starts, so that a quit or the destructor can always
// stop it, however early.
EventThread::EventThread(ApiProcess& process)
    : process_(process), dispatcher_(process, platform::monotonicMilliseconds32) {
  std::error_code ec;
  loop_ = platform::EventLoop::create(ec);
  if (loop_) {
    thread_ = platform::startQuietThread([this] { run(); });
  } else {
    platform::logCallFailure("the event thread", ("cannot make its loop: " + ec.message()).c_str());
    endRun();
  }
}

EventThread::~EventThread() {
  if (thread_.joinable()) {
    loop_->stop();
    thread_.join();
  }
}

bool EventThread::waitForWindow(std::chrono::milliseconds wait) {
  std::unique_lock lock(publishMutex_);
  published_.wait_for(lock, wait, [this] { return window_.load() != 0 || ended_; });
  return window_.load() != 0;
}

void EventThread::endRun() {
  {
    std::lock_guard lock(publishMutex_);
    ended_ = true;
  }
  published_.notify_all();
}

void EventThread::quit() {
  if (!loop_) return;  // it never ran
  VXTHWND w = window();
  if (w == 0 || platform::postMessage(w, WM_VXT_QUIT, 0, 0)) loop_->stop();
}

void EventThread::tellToTakeDevice(VXTHWND eventWindow) {
  intptr_t ignored = 0;
  platform::sendMessage(eventWindow, WM_VXT_TAKE_DEVICE, 0, 0, kTakeDeviceTimeout, ignored);
}

// An exception here would end the program: out of memory, the thread ends instead, and
// the process's clients hear no more of the console.
void EventThread::run() {
  try {
    std::error_code ec;
    if (!runWindow(ec))
      platform::logCallFailure("the event thread", ("cannot make the event window: " + ec.message()).c_str());
  } catch (const std::exception& e) {
    platform::logCallFailure("the event thread", e.what());
  }
  endRun();
}

bool EventThread::runWindow(std::error_code& ec) {
  lastPresence_ = findConsole(process_);
  storeFlag(process_.block().present, lastPresence_ ? 1 : 0);
  if (lastPresence_) refreshSettings();

  messageWindow_ = platform::MessageWindow::create("", ec);
  if (!messageWindow_) return false;
  loop_->addWindow(*messageWindow_, [this](const platform::Message& m) { return onMessage(m); });
  monitor_ = platform::DeviceChangeMonitor::create(platform::deviceRoot(), ec);
  if (monitor_) {
    loop_->watch(monitor_->descriptor(), [this] {
      if (monitor_->drain()) onDeviceChange();
    });
  }
  process_.hid.setNotifyWindow(messageWindow_->handle());
  // The owner's device is open, and its reports queue for the input thread, before
  // VXT_Open returns: a press made after it is not lost.
  if (process_.isOwner()) openDevice(process_);
  {
    std::lock_guard lock(publishMutex_);
    window_.store(messageWindow_->handle());
  }
  published_.notify_all();

  watchOwner();
  loop_->run();

  unwatchOwner();
  if (monitor_) loop_->unwatch(monitor_->descriptor());
  monitor_.reset();
  loop_->removeWindow(*messageWindow_);
  messageWindow_.reset();
  return true;
}

intptr_t EventThread::onMessage(const platform::Message& m) {
  switch (m.message) {
    case WM_VXT_QUIT:
      window_.store(0);
      loop_->stop();
      break;
    case WM_VXT_TAKE_DEVICE:
      if (process_.isOwner()) openDevice(process_);
      watchOwner();
      break;
    case WM_VXT_INPUT_REPORT:
      dispatcher_.onInputReport(static_cast<uint32_t>(m.wParam));
      break;
    default:
      break;
  }
  return 0;
}

void EventThread::onDeviceChange() {
  bool present = findConsole(process_);
  if (present == lastPresence_) {
    // Gone and back between two looks (a console daemon killed and started again): the
    // owner's open device is dead, the new one is opened.
    if (present && process_.isOwner() && process_.hid.vanished()) openDevice(process_);
    return;
  }
  if (present) {
    // lastPresence_ turns true at once below, while the block's present flag waits for onSettled.
    // That is how a removal during the delay is noticed and can cancel the timer.
    loop_->setTimer(kSettleTimer, std::chrono::milliseconds(kSettleDelayMs), [this](uint32_t) { onSettled(); });
  } else {
    // A console pulled out while it settled never arrived: its pending arrival must not
    // mark it present and tell the clients it is ready.
    loop_->killTimer(kSettleTimer);
    stopSound(process_);
    if (process_.isOwner()) closeDevice(process_);
    closeMixer(process_);
    SharedState& b = process_.block();
    // The flags are cleared before the clients are told, so a client that reacts with a getter or
    // setter gets VXT_E_NOT_READY.
    storeFlag(b.ready, 0);
    storeFlag(b.present, 0);
    notifyOwnClients(VXT_NOTIFY_DEVICE_REMOVED);
  }
  lastPresence_ = present;
}

void EventThread::onSettled() {
  loop_->killTimer(kSettleTimer);
  process_.hid.setNotifyWindow(window());
  // A console pulled out as it settled never arrived: the owner's open fails, or it is
  // already gone from the device list. Marking it present then would leave it present
  // for good, since its removal was seen already.
  if ((process_.isOwner() && !openDevice(process_)) || !findConsole(process_)) {
    if (process_.isOwner()) closeDevice(process_);
    lastPresence_ = false;
    return;
  }
  openMixer(process_);
  if (process_.isOwner()) process_.driver().create();
  // refreshSettings returns without reading while present is 0, and it reads through the driver
  // object, so both steps must precede it. The clients are told last.
  storeFlag(process_.block().present, 1);
  refreshSettings();
  notifyOwnClients(VXT_NOTIFY_DEVICE_READY);
}

void EventThread::watchOwner() {
  unwatchOwner();
  VXTHWND ownerWindow = 0;
  {
    BlockLock lock(process_);
    if (!lock.held()) {
      retryOwnerCheck();
      return;
    }
    const SharedState& b = process_.block();
    if (b.ownerSerial == 0 || b.ownerSerial == process_.serial()) return;
    for (int slot = 0; slot < kClientSlots && ownerWindow == 0; ++slot) {
      if (b.clientProcessSerial[slot] == b.ownerSerial) ownerWindow = b.clientEventWindow[slot];
    }
  }
  std::error_code ec;
  std::filesystem::path dir = platform::windowDirectory(ec);
  if (ec) return;
  if (ownerWindow != 0) {
    std::filesystem::path node = dir / platform::handleName(ownerWindow);
    ownerWatch_ = platform::connectPacket(node, ec, kOwnerConnectWait);
    if (ec == std::errc::timed_out && !ownerBusyLogged_) {
      ownerBusyLogged_ = true;
      platform::logWarning("the console's owner does not take connections at " + node.string() +
                           " (its backlog is full: the process is stopped or too busy); looking again");
    }
  }
  if (!ownerWatch_) {
    scheduleOwnerCheck();
    return;
  }
  ownerChecks_ = 0;
  ownerBusyLogged_ = false;
  loop_->watch(ownerWatch_.get(), [this] { onOwnerGone(); });
  if (long pid = platform::peerPid(ownerWatch_.get()); pid > 0) {
    ownerProcess_ = platform::openProcessHandle(static_cast<pid_t>(pid));
    if (ownerProcess_) loop_->watch(ownerProcess_.get(), [this] { onOwnerGone(); });
  }
}

void EventThread::unwatchOwner() {
  for (platform::UniqueFd* fd : {&ownerWatch_, &ownerProcess_}) {
    if (!*fd) continue;
    // The descriptor leaves the loop before it is closed, because the system may give its number
    // to a new file.
    loop_->unwatch(fd->get());
    fd->reset();
  }
}

void EventThread::scheduleOwnerCheck() {
  // Bounds the cycle of onOwnerGone, watchOwner and back here when the owner stays unreachable. A
  // successful connection resets the count.
  if (ownerChecks_++ >= kOwnerChecks) return;
  loop_->setTimer(kOwnerCheckTimer, std::chrono::milliseconds(kOwnerCheckDelayMs), [this](uint32_t) {
    loop_->killTimer(kOwnerCheckTimer);
    onOwnerGone();
  });
}

// Not counted, unlike scheduleOwnerCheck: a missed mutex says nothing about the owner, so it tries
// again until the lock is had.
void EventThread::retryOwnerCheck() {
  loop_->setTimer(kOwnerRetryTimer, std::chrono::milliseconds(kOwnerCheckDelayMs), [this](uint32_t) {
    loop_->killTimer(kOwnerRetryTimer);
    onOwnerGone();
  });
}

void EventThread::onOwnerGone() {
  unwatchOwner();
  VXTHWND newOwnerWindow = 0;
  bool ownNow = false;
  {
    BlockLock lock(process_);
    if (!lock.held()) {
      retryOwnerCheck();
      return;
    }
    SharedState& b = process_.block();
    int slot = reclaimDeadProcesses(b, process_.serial());
    if (slot >= 0) newOwnerWindow = b.clientEventWindow[slot];
    ownNow = slot >= 0 && b.ownerSerial == process_.serial();
  }
  if (ownNow) {
    openDevice(process_);
  } else if (newOwnerWindow != 0) {
    tellToTakeDevice(newOwnerWindow);
  }
  watchOwner();
}

void EventThread::notifyOwnClients(uint32_t code) {
  ClientPosts posts;
  {
    BlockLock lock(process_);
    if (!lock.held()) return;
    notifyProcessClients(process_.block(), posts, window(), code);
  }
  posts.send();
}

}  // namespace vxt::api
