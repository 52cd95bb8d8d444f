/*
 * Starts threads with signals blocked by changing the caller's own mask around the std::thread
 * constructor and then restoring it.
 */
#include "platform/core/QuietThread.h"

#include <signal.h>

namespace vxt::platform {

namespace {

// Blocks every signal in the calling thread for a scope; a new thread inherits the mask.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &saved_);
  }
  ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

std::thread startQuietThread(std::function<void()> body) {
  // The mask must be set before the thread exists: blocking inside the body would leave a moment
  // in which it could take a signal.
  AllSignalsBlocked blocked;
  return std::thread(std::move(body));
}

std::thread startQuietThread(std::function<void()> body, int acceptedSignal) {
  AllSignalsBlocked blocked;
  // Unblocking happens inside the new thread, so the caller's mask is not opened to
  // acceptedSignal.
  return std::thread([body = std::move(body), acceptedSignal] {
    sigset_t accepted;
    ::sigemptyset(&accepted);
    ::sigaddset(&accepted, acceptedSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &accepted, nullptr);
    body();
  });
}

}  // namespace vxt::platform
