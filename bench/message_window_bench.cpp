// Latency of a message between two processes. The echo process stamps the arrival of
// each message (CLOCK_MONOTONIC, shared by all processes) and posts both stamps back,
// so the one-way time is measured directly, not taken as half a round trip.
#include "bench/support/BenchFolder.h"
#include "platform/events/EventLoop.h"
#include "platform/windows/MessageWindow.h"
#include "platform/windows/WindowConnections.h"
#include "platform/windows/WindowTitles.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

using namespace vxt::platform;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kPing = 0x500;  // wParam = send stamp, lParam = window to answer
constexpr uint32_t kPong = 0x501;  // wParam = arrival stamp, lParam = send stamp
constexpr uint32_t kEcho = 0x502;  // sent; answers wParam
constexpr char kEchoTitle[] = "message window bench echo";

// Folds the clock into one integer: 3 s and 250 ns become 3000000250. The cast comes before the
// multiplication, so the product is computed in 64 bits.
uint64_t monotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

// Body of the forked child, whose result becomes its exit status. The handler does its work inside
// run(): a kPing is answered by a separate kPong post, while a sent kEcho gets its answer from the
// handler's return value.
int runEcho() {
  std::error_code ec;
  auto window = MessageWindow::create(kEchoTitle, ec);
  auto loop = EventLoop::create(ec);
  if (!window || !loop) return 1;
  loop->addWindow(*window, [](const Message& m) -> intptr_t {
    // Stamped before anything else, so building and posting the reply stays out of the one-way
    // time.
    const uint64_t arrived = monotonicNs();
    if (m.message == kPing) postMessage(WindowHandle(m.lParam), kPong, arrived, intptr_t(m.wParam));
    return intptr_t(m.wParam);
  });
  loop->run();
  return 0;
}

// Set by main before the benchmarks run; both of them address their messages to it.
WindowHandle g_echo = 0;

// Sorts the caller's vector in place, then picks samples by truncated rank. With 20000 samples,
// p50 is index 9999 (from 9999.5) and p99 is index 19799. Empty input must leave early, because
// size() - 1 would wrap around.
void reportPercentiles(benchmark::State& state, std::vector<double>& samplesUs, const char* name) {
  if (samplesUs.empty()) return;
  std::sort(samplesUs.begin(), samplesUs.end());
  auto at = [&](double q) { return samplesUs[size_t(q * double(samplesUs.size() - 1))]; };
  state.counters[std::string(name) + "_p50_us"] = at(0.50);
  state.counters[std::string(name) + "_p99_us"] = at(0.99);
}

void BM_PostOneWay(benchmark::State& state) {
  std::error_code ec;
  auto window = MessageWindow::create({}, ec);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  std::vector<double> oneWay, roundTrip;
  for (auto _ : state) {
    const uint64_t sent = monotonicNs();
    // A true result means failure here, as with sendMessage below.
    if (postMessage(g_echo, kPing, sent, intptr_t(window->handle()))) {
      state.SkipWithError("post failed");
      return;
    }
    Message pong;
    // Only one ping is in flight at a time, so the pong belongs to the stamp just taken and no
    // queueing among pings enters the figures.
    if (!window->next(pong, 5000, ec)) {
      state.SkipWithError("no answer");
      return;
    }
    const uint64_t back = monotonicNs();
    // Both stamps come from the same clock: sent at 1000000 and arrived at 1012500 gives 12.5 us.
    // SetIterationTime wants seconds, hence the division by 1e6 below.
    const double us = double(pong.wParam - sent) / 1000.0;
    oneWay.push_back(us);
    roundTrip.push_back(double(back - sent) / 1000.0);
    state.SetIterationTime(us / 1e6);
  }
  reportPercentiles(state, oneWay, "one_way");
  reportPercentiles(state, roundTrip, "round_trip");
}
BENCHMARK(BM_PostOneWay)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_SendRoundTrip(benchmark::State& state) {
  std::vector<double> samples;
  intptr_t result = 0;
  for (auto _ : state) {
    const uint64_t start = monotonicNs();
    if (sendMessage(g_echo, kEcho, 42, 0, 5s, result) || result != 42) {
      state.SkipWithError("send failed");
      return;
    }
    samples.push_back(double(monotonicNs() - start) / 1000.0);
  }
  reportPercentiles(state, samples, "send");
}
BENCHMARK(BM_SendRoundTrip)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const vxt::bench::BenchFolder base;
  if (!base.made()) return 1;
  ::setenv("XDG_RUNTIME_DIR", base.path().c_str(), 1);

  // Forked after XDG_RUNTIME_DIR is set, so both processes use the same folder. The child leaves
  // through _exit, which skips the destructors and exit handlers it copied from the parent.
  const pid_t echo = ::fork();
  if (echo == 0) ::_exit(runEcho());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::error_code ec;
  // The child needs time to create its window, so the title is looked up repeatedly for up to 10
  // s. If it never appears, g_echo stays 0, no benchmark runs and the status remains 1.
  while (!(g_echo = findWindow(kEchoTitle, ec)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);

  int status = 1;
  if (g_echo) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    status = 0;
  }
  ::kill(echo, SIGKILL);
  ::waitpid(echo, nullptr, 0);
  return status;
}
