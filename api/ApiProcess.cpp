#include "api/ApiProcess.h"

#include "api/EventThread.h"
#include "api/SoundPlayer.h"
#include "mixer/ConsoleMixer.h"
#include "api/ClientSessions.h"
#include "platform/KeyboardOutput.h"
#include "platform/LivenessLock.h"
#include "platform/NamedMutex.h"
#include "platform/SharedBlock.h"
#include "platform/WindowConnections.h"

namespace vxt::api {

ApiProcess& ApiProcess::instance() {
  static ApiProcess process;
  return process;
}

ApiProcess::ApiProcess() {
  // Constructed first, the connection cache is destroyed after this object, so
  // the clients closed on the way out can still reach the other processes.
  platform::WindowConnections::process();
}

// A process that ends or unloads the library closes its clients, so that the
// console passes to the next process instead of staying with a dead owner.
ApiProcess::~ApiProcess() { closeRemainingClients(); }

bool ApiProcess::holdLiveness(const std::filesystem::path& file) {
  std::error_code ec;
  liveness_ = platform::LivenessLock::hold(file, ec);
  return liveness_ != nullptr;
}

VXTRESULT ApiProcess::openNamedObjects() {
  std::error_code ec;
  mutex_ = platform::NamedMutex::open(kMutexName, ec);
  if (!mutex_) return VXT_E_NO_SLOT;
  section_ = platform::SharedBlock::open(kSectionName, sizeof(SharedState), ec);
  if (!section_) {
    mutex_.reset();
    return VXT_E_FAIL;
  }
  block_ = static_cast<SharedState*>(section_->data());
  return VXT_OK;
}

void ApiProcess::closeNamedObjects() {
  block_ = nullptr;
  section_.reset();
  mutex_.reset();
  liveness_.reset();
  serial_.store(0);
}

bool ApiProcess::lock() {
  if (!mutex_) return false;
  platform::LockResult r = mutex_->lock(std::chrono::milliseconds(kMutexWaitMs));
  return r == platform::LockResult::Acquired || r == platform::LockResult::Abandoned;
}

void ApiProcess::unlock() { mutex_->unlock(); }

}  // namespace vxt::api
