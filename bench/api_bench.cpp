// The device API on the virtual console: setter throughput while every call
// notifies the clients of other processes, getter latency, and the time from a
// console button press to the button event at a client of another process, and the hop
// of the console's hidraw node alone; a fork among busy getter threads, and a first
// VXT_Open with a large user hive.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "api/vxtapi.h"
#include "bench/support/BareFanOut.h"
#include "bench/support/BenchConsole.h"
#include "virtual-console/ConsoleClient.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kProcesses = 8;  // this one and seven others
constexpr uint32_t kMessage = 0x600;

fs::path gRoot;

// A client process: opens `count` clients and drains their windows until its pipe closes.
[[noreturn]] void runClients(int count, int control) {
  std::vector<VXTHWND> windows(count);
  std::vector<uint32_t> indices(count);
  for (int i = 0; i < count; ++i) {
    VXTWIN_Create(nullptr, &windows[i]);
    VXT_Open(windows[i], kMessage, &indices[i]);
  }
  char ready = 1;
  (void)!::write(control, &ready, 1);
  std::vector<pollfd> fds;
  for (VXTHWND w : windows) fds.push_back({VXTWIN_Descriptor(w), POLLIN, 0});
  fds.push_back({control, POLLIN, 0});
  for (;;) {
    ::poll(fds.data(), fds.size(), -1);
    if (fds.back().revents) break;
    VXTMSG m;
    for (VXTHWND w : windows)
      while (VXTWIN_Next(w, &m, 0) == VXT_OK) {
      }
  }
  for (uint32_t index : indices) VXT_Close(index);
  ::_exit(0);
}

struct Population {
  std::vector<pid_t> pids;
  std::vector<int> pipes;
  // Clients spread over the other processes; the caller has one of its own.
  explicit Population(int others) {
    if (others == 0) return;
    int perProcess = std::max(1, others / (kProcesses - 1));
    for (int left = others; left > 0; left -= perProcess) {
      int fds[2];
      if (::pipe(fds) != 0) std::abort();
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        runClients(std::min(perProcess, left), fds[1]);
      }
      ::close(fds[1]);
      char ready;
      (void)!::read(fds[0], &ready, 1);
      pids.push_back(pid);
      pipes.push_back(fds[0]);
    }
  }
  ~Population() {
    for (pid_t pid : pids) ::kill(pid, SIGTERM);
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    for (int fd : pipes) ::close(fd);
  }
};

struct Client {
  VXTHWND window = 0;
  uint32_t index = 0;
  explicit Client(uint32_t message = kMessage) {
    VXTWIN_Create(nullptr, &window);
    VXT_Open(window, message, &index);
  }
  ~Client() {
    VXT_Close(index);
    VXTWIN_Destroy(window);
  }
};

void reportPercentiles(benchmark::State& state, std::vector<double>& samplesUs) {
  if (samplesUs.empty()) return;
  std::sort(samplesUs.begin(), samplesUs.end());
  state.counters["median_us"] = samplesUs[samplesUs.size() / 2];
  state.counters["p99_us"] = samplesUs[samplesUs.size() * 99 / 100];
}

// Setter calls per second with N clients registered in all (every call notifies N - 1).
void BM_Setter(benchmark::State& state) {
  int total = static_cast<int>(state.range(0));
  Client self;
  Population others(total - 1);
  int32_t value = 0;
  for (auto _ : state) {
    value = value == 5 ? -5 : 5;
    if (VXT_SetEchoReverbValue(self.index, value) != VXT_OK) state.SkipWithError("setter failed");
  }
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Setter)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor of BM_Setter/64's fan-out: one bare record from this process to each of 63
// sockets laid out as its other clients are. With range(1) = 1, one socket per process
// instead: the floor of a fan-out grouped by receiving process. With range(1) = 2, one
// socket per process, each packet holding a record for each of that process's nine
// windows: the batch the setter sends.
void BM_BareFanOutRate(benchmark::State& state) {
  const int others = static_cast<int>(state.range(0)) - 1;
  const bool grouped = state.range(1) != 0;
  const int batch = state.range(1) == 2 ? others / (kProcesses - 1) : 1;
  vxt::bench::BareFanOut sockets(kProcesses - 1, grouped ? kProcesses - 1 : others, 0, false, batch);
  for (auto _ : state) sockets.sendToOthers();
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareFanOutRate)->Args({64, 0})->Args({64, 1})->Args({64, 2})->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Getter(benchmark::State& state) {
  Client self;
  int32_t value = 0;
  for (auto _ : state) {
    VXT_GetEchoReverbValue(&value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_Getter)->Unit(benchmark::kNanosecond);

// From `vxt-console press` to VXT_NOTIFY_BUTTON at a client of another process, with
// 64 clients in 8 processes. The owner is a process of the population (it opened first).
void BM_ButtonToClient(benchmark::State& state) {
  Population others(63);
  Client self;
  std::vector<double> samples;
  fs::path control = gRoot / "control.sock";
  pollfd p{VXTWIN_Descriptor(self.window), POLLIN, 0};
  for (auto _ : state) {
    auto start = Clock::now();
    vxt::console::sendConsoleCommand(control, {"press", "pitch-reset"});
    bool seen = false;
    while (!seen) {
      if (::poll(&p, 1, 2000) <= 0) {
        state.SkipWithError("no button event");
        return;
      }
      VXTMSG m;
      while (VXTWIN_Next(self.window, &m, 0) == VXT_OK) seen |= m.wParam == VXT_NOTIFY_BUTTON;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  reportPercentiles(state, samples);
}
BENCHMARK(BM_ButtonToClient)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor of BM_ButtonToClient's fan-out: a record from this process wakes a sender
// thread in the first of seven other processes, which sends one bare record to each of 64
// sockets (nine in each of those processes, the last here); the time until the last one
// arrives. With range(0) = 1, one socket per process instead (grouped by process).
void BM_BareFanOutToLast(benchmark::State& state) {
  const bool grouped = state.range(0) != 0;
  vxt::bench::BareFanOut sockets(kProcesses - 1, grouped ? kProcesses - 1 : 63, 1, true);
  std::vector<double> samples;
  for (auto _ : state) {
    auto start = Clock::now();
    sockets.trigger();
    if (!sockets.awaitOwn(2000)) {
      state.SkipWithError("the last record did not arrive");
      return;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  reportPercentiles(state, samples);
}
BENCHMARK(BM_BareFanOutToLast)->Arg(0)->Arg(1)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The node server's own hop: from `vxt-console report` to read() returning in a plain
// client blocked on the hidraw node, against the bare control-socket round trip (ping),
// which the first figure includes.
void BM_ReportToPlainRead(benchmark::State& state) {
  const int fd = ::open((gRoot / "dev/hidraw0").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("cannot open the node");
    return;
  }
  // One reader, always back in read() well before the next report is sent.
  std::atomic<int64_t> readAt{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    uint8_t report[64];
    while (::read(fd, report, sizeof report) > 0) {
      readAt = Clock::now().time_since_epoch().count();
      ++reads;
    }
  });
  fs::path control = gRoot / "control.sock";
  std::vector<double> samples;
  for (auto _ : state) {
    const int before = reads.load();
    auto start = Clock::now();
    vxt::console::sendConsoleCommand(control, {"report", "00", "80", "08", "12"});
    while (reads.load() == before) std::this_thread::yield();
    samples.push_back(
        std::chrono::duration<double, std::micro>(Clock::duration(readAt.load()) - start.time_since_epoch()).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Pulled out, the node ends the reader's read with EIO.
  vxt::console::sendConsoleCommand(control, {"unplug"});
  reader.join();
  vxt::console::sendConsoleCommand(control, {"plug"});
  ::close(fd);
  reportPercentiles(state, samples);
}
BENCHMARK(BM_ReportToPlainRead)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ControlRoundTrip(benchmark::State& state) {
  fs::path control = gRoot / "control.sock";
  std::vector<double> samples;
  for (auto _ : state) {
    auto start = Clock::now();
    vxt::console::sendConsoleCommand(control, {"ping"});
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  reportPercentiles(state, samples);
}
BENCHMARK(BM_ControlRoundTrip)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// fork() while 14 other threads call a getter without pause: the fork waits on the
// session gate only for the getters already in.
void BM_ForkWithBusyGetters(benchmark::State& state) {
  Client self;
  std::atomic<bool> stop{false};
  std::vector<std::thread> getters;
  for (int t = 0; t < state.range(0); ++t)
    getters.emplace_back([&] {
      int32_t value = 0;
      while (!stop.load(std::memory_order_relaxed)) VXT_GetEchoReverbValue(&value);
    });
  std::vector<double> samples;
  for (auto _ : state) {
    auto start = Clock::now();
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    samples.push_back(msSince(start) * 1000);
    ::waitpid(child, nullptr, 0);
  }
  stop = true;
  for (std::thread& t : getters) t.join();
  reportPercentiles(state, samples);
}
BENCHMARK(BM_ForkWithBusyGetters)->Arg(14)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

// VXT_Open, the process's first, with a 12 MB user hive (under the 16 MiB cap) of values
// of other programs that changed since the last look; in a child made for each open.
void BM_OpenWithLargeHive(benchmark::State& state) {
  const fs::path hive = gRoot / "large-user.reg";
  {
    std::ofstream out(hive, std::ios::binary);
    out << "REGEDIT4\n\n";
    for (size_t written = 0, key = 0; written < (size_t(12) << 20); ++key) {
      std::string section = "[HKEY_CURRENT_USER\\Software\\Other\\Key" + std::to_string(key) + "]\n";
      for (int v = 0; v < 1000; ++v) section += "\"v" + std::to_string(v) + "\"=dword:00000001\n";
      out << section << "\n";
      written += section.size() + 1;
    }
  }
  ::setenv("VXT_REGISTRY_USER", hive.c_str(), 1);
  std::vector<double> samples;
  for (auto _ : state) {
    std::ofstream(hive, std::ios::app) << "\n";  // a change: parsed again
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    pid_t child = ::fork();
    if (child == 0) {
      double ms = -1;
      {
        auto start = Clock::now();
        Client first;
        if (first.index != 0) ms = msSince(start);
      }
      (void)!::write(fds[1], &ms, sizeof ms);
      ::_exit(0);
    }
    ::close(fds[1]);
    double ms = -1;
    (void)!::read(fds[0], &ms, sizeof ms);
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    if (ms < 0) state.SkipWithError("VXT_Open failed");
    samples.push_back(ms * 1000);
  }
  ::unsetenv("VXT_REGISTRY_USER");
  fs::remove(hive);
  reportPercentiles(state, samples);
}
BENCHMARK(BM_OpenWithLargeHive)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  vxt::bench::BenchConsole console(VXT_CONSOLE_PATH);
  if (!console.running()) return 1;
  gRoot = console.root();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
