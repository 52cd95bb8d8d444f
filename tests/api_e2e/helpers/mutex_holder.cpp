// Takes the device API's shared mutex and keeps it until it is killed, or for the
// milliseconds given as its argument: the stand-in for a client process that hangs,
// dies, or is slow while it holds the lock.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "api/SharedState.h"
#include "platform/shared/NamedMutex.h"

int main(int argc, char** argv) {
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
  if (argc > 1) {
    usleep(static_cast<useconds_t>(std::atoi(argv[1])) * 1000);
    mutex->unlock();
  }
  for (;;) pause();
}
