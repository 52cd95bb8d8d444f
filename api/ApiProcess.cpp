#include "api/ApiProcess.h"

#include "api/EventThread.h"
#include "api/SoundPlayer.h"
#include "mixer/ConsoleMixer.h"
#include "platform/KeyboardOutput.h"
#include "platform/NamedMutex.h"
#include "platform/SharedBlock.h"

namespace vxt::api {

ApiProcess& ApiProcess::instance() {
  static ApiProcess process;
  return process;
}

ApiProcess::ApiProcess() = default;
ApiProcess::~ApiProcess() = default;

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
  serial_.store(0);
}

bool ApiProcess::lock() {
  if (!mutex_) return false;
  platform::LockResult r = mutex_->lock(std::chrono::milliseconds(kMutexWaitMs));
  return r == platform::LockResult::Acquired || r == platform::LockResult::Abandoned;
}

void ApiProcess::unlock() { mutex_->unlock(); }

}  // namespace vxt::api
