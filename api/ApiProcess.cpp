#include "api/ApiProcess.h"

#include <vector>

#include "api/EventThread.h"
#include "api/SoundPlayer.h"
#include "mixer/ConsoleMixer.h"
#include "platform/core/SystemLog.h"
#include "platform/input/KeyboardOutput.h"
#include "platform/process/ForkHandlers.h"
#include "platform/shared/LivenessLock.h"
#include "platform/shared/NamedMutex.h"
#include "platform/shared/SharedBlock.h"
#include "platform/windows/WindowConnections.h"

namespace vxt::api {

// The state of the process that made it. A child made by fork() must not act on its
// parent's sessions: it gets a fresh state, and the inherited one is never used or
// destroyed (its threads did not come along, and destroying it at the child's exit
// would close the parent's clients).
struct ApiProcess::Current {
  Current() : process(new ApiProcess) { platform::onFork(&lockForFork, &unlockAfterFork, &resetInChild); }
  ~Current() { delete process; }
  ApiProcess* process;
};

ApiProcess::Current& ApiProcess::current() {
  static Current current;
  return current;
}

ApiProcess& ApiProcess::instance() { return *current().process; }

// Held across fork() so that the child sees no open or close half done; a fork from
// inside one (the thread that holds the gate) finds it held already.
void ApiProcess::lockForFork() { instance().gate.change(); }
void ApiProcess::unlockAfterFork() { instance().gate.endChange(); }

// The child's copy of the liveness lock is let go: the lock stays with the parent, and a
// live child does not keep a dead parent looking alive.
void ApiProcess::resetInChild() {
  // Kept reachable, never destroyed: a leak checker at the child's exit finds it in use.
  static auto* inheritedStates = new std::vector<ApiProcess*>;
  ApiProcess* inherited = current().process;
  if (inherited->liveness_) inherited->liveness_->closeInChild();
  inheritedStates->push_back(inherited);
  current().process = new ApiProcess;
}

ApiProcess::ApiProcess() {
  // Constructed first, the connection cache is destroyed after this object, so
  // the clients closed on the way out can still reach the other processes.
  platform::WindowConnections::process();
}

ApiProcess::~ApiProcess() {
  if (whenEnding_) whenEnding_();
}

bool ApiProcess::holdLiveness(const std::filesystem::path& file) {
  std::error_code ec;
  liveness_ = platform::LivenessLock::hold(file, ec);
  return liveness_ != nullptr;
}

// A mutex or block that cannot be had (out of descriptors, a runtime folder that cannot
// be used) is a failure, not a lack of client slots.
VXTRESULT ApiProcess::openNamedObjects() {
  std::error_code ec;
  mutex_ = platform::NamedMutex::open(kMutexName, ec);
  if (!mutex_) {
    platform::logCallFailure("VXT_Open", ("cannot open the shared mutex: " + ec.message()).c_str());
    return VXT_E_FAIL;
  }
  section_ = platform::SharedBlock::open(kSectionName, sizeof(SharedState), ec);
  if (!section_) {
    platform::logCallFailure("VXT_Open", ("cannot open the shared state: " + ec.message()).c_str());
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
