// Takes the device API's shared mutex and keeps it until it is killed: the stand-in
// for a client process that hangs, or dies, while it holds the lock.
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "api/SharedState.h"
#include "platform/NamedMutex.h"

int main() {
  std::error_code ec;
  auto mutex = vxt::platform::NamedMutex::open(vxt::api::kMutexName, ec);
  if (!mutex) {
    std::printf("error: %s\n", ec.message().c_str());
    return 1;
  }
  vxt::platform::LockResult r = mutex->lock(std::chrono::milliseconds(5000));
  if (r != vxt::platform::LockResult::Acquired && r != vxt::platform::LockResult::Abandoned) {
    std::printf("error: not locked\n");
    return 1;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  for (;;) pause();
}
