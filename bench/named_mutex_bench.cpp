/*
 * Times one lock and unlock of a named mutex, first alone and then against three forked processes
 * using the same name. Both cases go through the same helper, so a failed lock or unlock ends the
 * run in either. In the contended case, shared memory carries a ready count to the parent and a
 * stop flag to the children. The runtime folder must be set before a mutex is opened, and the
 * children inherit it through the environment.
 */
#include "bench/support/BenchFolder.h"
#include "platform/shared/NamedMutex.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

using vxt::platform::LockResult;
using vxt::platform::NamedMutex;
using namespace std::chrono_literals;

namespace {

constexpr const char* kMutexName = "{5D0B7A41-93C2-4E8F-A1B6-2C7D9E0F3A58}";

std::unique_ptr<NamedMutex> openMutex(benchmark::State& state) {
  std::error_code ec;
  auto mutex = NamedMutex::open(kMutexName, ec);
  if (!mutex) state.SkipWithError(ec.message().c_str());
  return mutex;
}

// True only if both steps worked. A lock result other than Acquired counts as failure, and
// unlock() reports an error as true, hence the negation.
bool lockUnlock(NamedMutex& mutex) {
  if (mutex.lock(5000ms) != LockResult::Acquired) return false;
  return !mutex.unlock();
}

void BM_LockUnlockUncontended(benchmark::State& state) {
  auto mutex = openMutex(state);
  if (!mutex) return;
  for (auto _ : state) {
    if (!lockUnlock(*mutex)) {
      state.SkipWithError("lock or unlock failed");
      break;
    }
  }
}
BENCHMARK(BM_LockUnlockUncontended);

// Flags shared with the forked hammering processes.
struct Hammering {
  std::atomic<int> ready;
  std::atomic<bool> stop;
};

// Each child opens the mutex itself, as a separate client process would, and locks and
// unlocks it as fast as it can until told to stop.
pid_t startHammer(Hammering* shared) {
  // The child never returns from this function: it ends in _exit, with 0 for a normal stop, 1 for
  // a failed lock or unlock and 2 if the mutex did not open.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  std::error_code ec;
  auto mutex = NamedMutex::open(kMutexName, ec);
  // Counted even when the open failed, so the parent does not wait out its deadline for that
  // child.
  shared->ready.fetch_add(1);
  while (mutex && !shared->stop.load(std::memory_order_relaxed)) {
    if (!lockUnlock(*mutex)) ::_exit(1);
  }
  ::_exit(mutex ? 0 : 2);
}

// The measuring process against three others hammering the same mutex.
void BM_LockUnlockFourProcesses(benchmark::State& state) {
  auto mutex = openMutex(state);
  if (!mutex) return;
  // MAP_SHARED keeps one copy across fork; with a private mapping the children would never see the
  // stop flag.
  void* memory = ::mmap(nullptr, sizeof(Hammering), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    state.SkipWithError("mmap failed");
    return;
  }
  auto* shared = new (memory) Hammering{};
  std::vector<pid_t> children;
  for (int i = 0; i < 3; ++i) children.push_back(startHammer(shared));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (shared->ready.load() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);

  for (auto _ : state) {
    if (!lockUnlock(*mutex)) {
      state.SkipWithError("lock or unlock failed");
      break;
    }
  }

  // Reached after a failed loop too, since that only breaks out. Without the flag the children
  // would keep hammering and waitpid would block.
  shared->stop.store(true);
  bool childrenFine = true;
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    childrenFine = childrenFine && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ::munmap(memory, sizeof(Hammering));
  if (!childrenFine) state.SkipWithError("a hammering process failed");
}
// Wall-clock time is used because time spent blocked on the lock consumes no CPU time.
BENCHMARK(BM_LockUnlockFourProcesses)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The benchmark's named objects go to a private folder of their own.
  const vxt::bench::BenchFolder base;
  if (!base.made()) return 1;
  ::setenv("XDG_RUNTIME_DIR", base.path().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
