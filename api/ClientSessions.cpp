#include "api/ClientSessions.h"

#include <chrono>

#include "api/ApiProcess.h"
#include "api/EventThread.h"
#include "api/ProcessLiveness.h"
#include "api/ProcessServices.h"
#include "platform/windows/DeadWindows.h"

namespace vxt::api {

namespace {

constexpr int kWindowWaits = 20;
constexpr auto kWindowWait = std::chrono::milliseconds(50);

// Gives the process its serial, under the mutex as every liveness lock is taken.
VXTRESULT registerProcess(ApiProcess& p) {
  BlockLock lock(p);
  if (!lock.held()) return VXT_E_TIMEOUT;
  SharedState& b = p.block();
  removeDeadLivenessFiles();
  uint32_t serial = b.processSerialCounter + 1;
  // Held before the serial shows in the block, so no one takes this process for dead.
  if (!p.holdLiveness(livenessFile(serial))) return VXT_E_FAIL;
  b.processSerialCounter = serial;
  p.setSerial(serial);
  if (b.ownerSerial == 0) storeFlag(b.ownerSerial, serial);
  return VXT_OK;
}

VXTRESULT openProcess(ApiProcess& p) {
  if (!p.isOpen()) {
    if (VXTRESULT r = p.openNamedObjects(); r != VXT_OK) return r;
  }
  if (p.serial() == 0) {
    // What this step opened is closed again (out of descriptors for the liveness lock).
    if (VXTRESULT r = registerProcess(p); r != VXT_OK) {
      p.closeNamedObjects();
      return r;
    }
    // Killed processes leave their window nodes behind; each new process clears them.
    platform::removeDeadWindows();
  }
  openMixer(p);
  p.driver().create();
  return VXT_OK;
}

bool startEventThread(ApiProcess& p) {
  p.eventThread = std::make_unique<EventThread>(p);
  // At most 20 waits of 50 ms, each ended as soon as the window is there.
  for (int wait = 0; wait < kWindowWaits; ++wait)
    if (p.eventThread->waitForWindow(kWindowWait)) return true;
  return false;
}

void handOverDevice(ApiProcess& p) {
  closeDevice(p);
  p.driver().release();
  VXTHWND target = 0;
  {
    BlockLock lock(p);
    if (!lock.held()) return;
    SharedState& b = p.block();
    int slot = nextOwnerSlot(b);
    storeFlag(b.ownerSerial, slot < 0 ? 0 : b.clientProcessSerial[slot]);
    if (slot >= 0) target = b.clientEventWindow[slot];
  }
  if (target != 0) EventThread::tellToTakeDevice(target);
}

void closeProcess(ApiProcess& p) {
  // The event thread ends first: it opens and closes the device, the mixer and the
  // player itself (a device change, its own start), and must not do so while they are
  // being handed over and released here.
  if (p.eventThread) {
    p.eventThread->quit();
    p.eventThread.reset();  // joins it
  }
  if (p.isOwner()) handOverDevice(p);
  closeMixer(p);
  destroySoundPlayer(p);
  p.closeNamedObjects();
}

enum class Registration { Done, Unfinished };
VXTRESULT closeClientOf(ApiProcess& p, uint32_t index, Registration registration = Registration::Done);

// Closes this process's clients in slot order, as a process that ends must, so
// that the device passes to the next process.
void closeRemainingClients(ApiProcess& p) {
  GateHold change(p.gate, true);
  for (int slot = 0; slot < kClientSlots && p.isOpen(); ++slot) {
    if (isClientOf(p.block(), slot, p.serial())) closeClientOf(p, slot + 1);
  }
}

}  // namespace

VXTRESULT openClient(VXTHWND window, uint32_t message, uint32_t* index) {
  ApiProcess& p = ApiProcess::instance();
  if (window == 0 || message < kFirstClientMessage || message > kLastClientMessage || !index) return VXT_E_INVALIDARG;
  GateHold change(p.gate, true);

  if (!p.isOpen() || p.serial() == 0) {
    if (VXTRESULT r = openProcess(p); r != VXT_OK) return r;
  }

  int slot = -1;
  VXTHWND newOwner = 0;
  VXTRESULT registered = VXT_OK;
  {
    BlockLock lock(p);
    if (!lock.held()) return VXT_E_TIMEOUT;
    SharedState& b = p.block();
    int ownerSlot = reclaimDeadProcesses(b, p.serial());
    if (ownerSlot >= 0) newOwner = b.clientEventWindow[ownerSlot];
    for (int k = 0; k < kClientSlots && registered == VXT_OK; ++k) {
      if (b.clientWindow[k] == window) {
        *index = static_cast<uint32_t>(k + 1);
        registered = VXT_S_ALREADY_OPEN;
      }
      if (slot < 0 && b.clientWindow[k] == 0) slot = k;
    }
    if (registered == VXT_OK && slot < 0) registered = VXT_E_NO_SLOT;
    if (registered == VXT_OK) {
      b.clientWindow[slot] = window;
      b.clientMessage[slot] = message;
    }
  }
  // Whatever this call answers, a dead owner it replaced must hear of it.
  if (newOwner != 0) EventThread::tellToTakeDevice(newOwner);
  if (registered != VXT_OK) return registered;
  *index = static_cast<uint32_t>(slot + 1);

  if (p.clientCount++ == 0 && !p.eventThread) {
    p.whenEnding([&p] { closeRemainingClients(p); });
    // The player is there before the event thread can dispatch a sound button.
    createSoundPlayer(p);
    if (!startEventThread(p)) {
      closeClientOf(p, static_cast<uint32_t>(slot + 1), Registration::Unfinished);
      return VXT_E_FAIL;
    }
  }

  uint32_t present = 0;
  {
    BlockLock lock(p);
    if (!lock.held()) return VXT_E_TIMEOUT;
    SharedState& b = p.block();
    b.clientEventWindow[slot] = p.eventThread->window();
    b.clientProcessSerial[slot] = p.serial();
    present = loadFlag(b.present);
  }
  return present == 1 ? VXT_OK : VXT_OK_NO_DEVICE;
}

VXTRESULT closeClient(uint32_t index) { return closeClientOf(ApiProcess::instance(), index); }

namespace {

// A registration left unfinished by a failing open has no serial in its slot yet; any
// other slot is closed only by the process that registered it.
VXTRESULT closeClientOf(ApiProcess& p, uint32_t index, Registration registration) {
  if (index == 0 || index > kClientSlots) return VXT_E_INVALIDARG;
  GateHold change(p.gate, true);
  if (!p.isOpen()) return VXT_E_NOT_OPEN;
  SharedState& b = p.block();
  int slot = static_cast<int>(index) - 1;
  {
    BlockLock lock(p);
    if (!lock.held()) return VXT_E_TIMEOUT;  // still registered, still counted
    const bool own =
        registration == Registration::Unfinished ? b.clientWindow[slot] != 0 : isClientOf(b, slot, p.serial());
    if (!own) return VXT_E_INVALIDARG;
    b.clientWindow[slot] = 0;
    b.clientEventWindow[slot] = 0;
    b.clientProcessSerial[slot] = 0;
    b.clientMessage[slot] = 0;
  }
  if (--p.clientCount > 0) return VXT_OK;
  closeProcess(p);
  return VXT_OK;
}

}  // namespace

}  // namespace vxt::api
