#pragma once

namespace vxt::platform {

// Ctrl+C (SIGINT) and SIGTERM ask a program to stop rather than end it at once: after
// catchStopSignals(), stopRequested() is true once either has arrived, so the program
// finishes its current step and leaves through its normal exit.
void catchStopSignals();
bool stopRequested();
// Readable from the first stop signal on, for an event loop that cannot poll the flag;
// -1 before catchStopSignals().
int stopSignalDescriptor();

}  // namespace vxt::platform
