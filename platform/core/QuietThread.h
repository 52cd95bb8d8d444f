#pragma once
#include <functional>
#include <thread>

namespace vxt::platform {

// Starts a thread of the library with every signal blocked, so that a signal sent to the
// process always reaches one of the program's own threads: a program that blocks a signal
// to take it with sigtimedwait or a signalfd never has it delivered, with its default
// action, to a thread of ours. Every thread the library starts is started here.
std::thread startQuietThread(std::function<void()> body);

}  // namespace vxt::platform
