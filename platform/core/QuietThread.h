#pragma once
#include <functional>
#include <thread>

namespace vxt::platform {

// Starts a thread of the library with every signal blocked, so that a signal sent to the
// process always reaches one of the program's own threads: a program that blocks a signal
// to take it with sigtimedwait or a signalfd never has it delivered, with its default
// action, to a thread of ours. Every thread the library starts is started here.
std::thread startQuietThread(std::function<void()> body);

// The same, but the new thread alone takes `acceptedSignal`: the signal the library sends
// that very thread to end a blocking call (HidrawDevice::wakeSignal()). No other thread of
// the library unblocks it, and the process never sees it unless it is sent to that thread.
std::thread startQuietThread(std::function<void()> body, int acceptedSignal);

}  // namespace vxt::platform
