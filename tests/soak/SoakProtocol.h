#pragma once
#include <time.h>

#include <cstdint>
#include <string>

namespace vxt::test::soak {

// Microseconds of the monotonic clock: one time line for every process of the machine,
// so the conductor can order the events that its workers report.
inline int64_t nowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Bounds on one call: a single mutex wait is at most 5 s; VXT_Open and VXT_Close may also
// wait for an event window and for a hand-over, itself bounded by 5 s.
inline constexpr int64_t kSettingCallBoundUs = 6'000'000;
inline constexpr int64_t kSessionCallBoundUs = 12'000'000;

// The tagged stream: the tagger sets the voice attenuation amount to seq % kTagCycle;
// nothing else in the soak changes that setting, so every 0x2008 an observer receives
// is one of the tagger's calls, and the values it reads back only move forward.
inline constexpr int kTagCycle = 101;

enum class Role { Random, Tagger };

int runWorker(int id, Role role, uint32_t seed);

}  // namespace vxt::test::soak
