// Calls a setter COUNT times as fast as it can and prints "done COUNT FAILURES LONGEST_MS":
// the load under which a receiver that never reads must not slow anyone down.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vxtapi.h"

namespace {
int64_t nowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  long count = std::atol(argv[1]);
  VXTHWND window = 0;
  uint32_t index = 0;
  if (VXTWIN_Create(nullptr, &window) != VXT_OK || VXT_Open(window, 1280, &index) < 0) return 1;
  int32_t value = 0;
  for (int wait = 0; wait < 200 && VXT_GetEchoReverbValue(&value) != VXT_OK; ++wait) {
    timespec pause{0, 50'000'000};
    nanosleep(&pause, nullptr);
  }
  long failures = 0;
  int64_t longest = 0;
  for (long i = 0; i < count; ++i) {
    int64_t t0 = nowUs();
    if (VXT_SetEchoReverbValue(index, static_cast<int32_t>(i % 25) - 12) != VXT_OK) ++failures;
    longest = std::max(longest, nowUs() - t0);
  }
  std::printf("done %ld %ld %lld\n", count, failures, static_cast<long long>(longest / 1000));
  std::fflush(stdout);
  return VXT_Close(index) == VXT_OK ? 0 : 1;
}
