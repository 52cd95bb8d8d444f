#include "platform/process/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace vxt::platform {

namespace {

volatile std::sig_atomic_t requested = 0;
// A pipe that the handler writes to: its read end is the descriptor handed out.
int pipeEnds[2] = {-1, -1};

void onSignal(int) {
  requested = 1;
  if (pipeEnds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  }
}

}  // namespace

void catchStopSignals() {
  if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) pipeEnds[0] = pipeEnds[1] = -1;
  ::signal(SIGINT, onSignal);
  ::signal(SIGTERM, onSignal);
}

bool stopRequested() { return requested != 0; }

int stopSignalDescriptor() { return pipeEnds[0]; }

}  // namespace vxt::platform
