#include "platform/process/StopSignals.h"

#include <signal.h>

#include <csignal>

namespace vxt::platform {

namespace {

volatile std::sig_atomic_t requested = 0;

void onSignal(int) { requested = 1; }

}  // namespace

void catchStopSignals() {
  ::signal(SIGINT, onSignal);
  ::signal(SIGTERM, onSignal);
}

bool stopRequested() { return requested != 0; }

}  // namespace vxt::platform
