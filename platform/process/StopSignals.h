#pragma once

namespace vxt::platform {

// Ctrl+C (SIGINT) and SIGTERM ask a program to stop rather than end it at once: after
// catchStopSignals(), stopRequested() is true once either has arrived, so the program
// finishes its current step and leaves through its normal exit.
void catchStopSignals();
bool stopRequested();

}  // namespace vxt::platform
