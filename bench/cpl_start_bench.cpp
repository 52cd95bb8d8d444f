// The real vxtcpl against the plain Qt program that shows its first page, in interleaved
// pairs (BM_StartAgainstAnchor). As a breakdown, the panel's code started in this program's
// own process (which skips the program's own linking) against minimal Qt Widgets programs
// that show one window: cold start to the first painted window, resident memory at that
// moment. And the CPU use and wake-ups of the panel and of a plain API client while they idle with
// the console plugged in. The floor of the panel's start is the program that shows what
// the panel's first page shows at the least: its picture, decoded by Qt from the skin's
// bitmap, and a line of text in the skin's font.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/vxtapi.h"
#include "bench/support/BenchConsole.h"
#include "bench/support/PagePicture.h"
#include "cpl/ControlPanelApp.h"
#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string gSelf;

long statusField(const std::string& statusFile, const std::string& name) {
  std::ifstream in(statusFile);
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == name + ":") {
      in >> value;
      return value;
    }
    in.ignore(1 << 16, '\n');
  }
  return -1;
}

// A client of the API that only waits for its notifications.
[[noreturn]] void runPlainClient() {
  VXTHWND window = 0;
  uint32_t index = 0;
  if (VXTWIN_Create(nullptr, &window) != VXT_OK || VXT_Open(window, 0x600, &index) != VXT_OK) ::_exit(1);
  pollfd p{VXTWIN_Descriptor(window), POLLIN, 0};
  for (;;) {
    ::poll(&p, 1, -1);
    VXTMSG m;
    while (VXTWIN_Next(window, &m, 0) == VXT_OK) {
    }
  }
}

int runChild(const std::string& kind, int argc, char** argv) {
  if (kind == "client") runPlainClient();
  if (kind == "panel") {
    vxt::cpl::ControlPanelApp app(argc, argv);
    app.InitInstance();
    return 1;  // the run ended without a paint
  }
  QApplication app(argc, argv);
  // With a line of text, the window also pays for the font set-up that any text costs first.
  std::unique_ptr<QWidget> window;
  if (kind == "floor") {
    window = std::make_unique<vxt::bench::PagePicture>(QString(VXT_SKINS_DIR) + "/stage/MainDlg.bmp");
  } else {
    window = kind == "label" ? std::make_unique<QLabel>("Echo") : std::make_unique<QWidget>();
    window->resize(560, 360);
  }
  window->show();
  return app.exec();
}

extern "C" char** environ;

// The environment of a measured start: this one, with the first-paint plugin loaded.
std::vector<std::string> hookedEnvironment(int reportFd) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  environment.push_back(std::string("QT_PLUGIN_PATH=") + VXT_BENCH_PLUGINS);
  environment.push_back("QT_QPA_GENERIC_PLUGINS=vxtfirstpaint");
  environment.push_back("VXT_FIRST_PAINT_FD=" + std::to_string(reportFd));
  return environment;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// One start of a program as a user starts it, up to its first painted window (the
// plugin's report): the time, and the resident memory at that moment.
bool startToFirstPaint(std::vector<std::string> argv, double& seconds, long& rssKb) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  const int reportFd = 3;
  std::vector<std::string> environment = hookedEnvironment(reportFd);
  std::vector<char*> args = pointers(argv), env = pointers(environment);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], reportFd);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  ::close(out[1]);
  char line[64] = {};
  const ssize_t n = ::read(out[0], line, sizeof line - 1);
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out[0]);
  rssKb = n > 0 ? std::atol(line) : -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && rssKb > 0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The breakdown: the panel's code in a child of this program, which skips vxtcpl's own
// linking, against minimal Qt Widgets programs; each row runs its starts in a block.
void BM_ColdStart(benchmark::State& state, const char* kind) {
  long rss = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!startToFirstPaint({gSelf, "--child", kind}, seconds, rss)) {
      state.SkipWithError("the program did not paint");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["rss_kB"] = static_cast<double>(rss);
}
BENCHMARK_CAPTURE(BM_ColdStart, minimal_qt_window, "minimal")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdStart, minimal_qt_window_with_text, "label")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdStart, floor_page_picture_and_text, "floor")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdStart, control_panel, "panel")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// The real vxtcpl, started as a user starts it (the registry set, the console plugged in),
// against the plain Qt program that shows its first page (vxt-start-anchor), both ended by
// the same plugin. The pairs are interleaved, each pair's order alternating, and the
// figures are medians over the pairs: the ratios are taken within each pair first.
void BM_StartAgainstAnchor(benchmark::State& state) {
  constexpr int kPairs = 15;
  const std::vector<std::string> panel{VXT_VXTCPL};
  const std::vector<std::string> anchor{VXT_START_ANCHOR, std::string(VXT_SKINS_DIR) + "/stage/MainDlg.bmp"};
  std::vector<double> panelMs, anchorMs, timeRatio, panelRss, anchorRss, rssRatio;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs; ++pair) {
      double panelSeconds = 0, anchorSeconds = 0;
      long panelKb = 0, anchorKb = 0;
      const bool panelFirst = pair % 2 == 1;
      bool ok = panelFirst ? startToFirstPaint(panel, panelSeconds, panelKb) : true;
      ok = ok && startToFirstPaint(anchor, anchorSeconds, anchorKb);
      if (ok && !panelFirst) ok = startToFirstPaint(panel, panelSeconds, panelKb);
      if (!ok) {
        state.SkipWithError("a program did not paint");
        return;
      }
      panelMs.push_back(panelSeconds * 1e3);
      anchorMs.push_back(anchorSeconds * 1e3);
      timeRatio.push_back(panelSeconds / anchorSeconds);
      panelRss.push_back(static_cast<double>(panelKb));
      anchorRss.push_back(static_cast<double>(anchorKb));
      rssRatio.push_back(static_cast<double>(panelKb) / static_cast<double>(anchorKb));
    }
    state.SetIterationTime(median(panelMs) / 1e3);
  }
  state.counters["panel_ms"] = median(panelMs);
  state.counters["anchor_ms"] = median(anchorMs);
  state.counters["time_ratio"] = median(timeRatio);
  state.counters["panel_rss_kB"] = median(panelRss);
  state.counters["anchor_rss_kB"] = median(anchorRss);
  state.counters["rss_ratio"] = median(rssRatio);
}
BENCHMARK(BM_StartAgainstAnchor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU time (user + system, clock ticks) and context switches of a process, all its
// threads together.
void sample(pid_t pid, long& ticks, long& switches) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream in(proc + "/stat");
  std::string field;
  ticks = 0;
  for (int i = 1; i <= 15 && in >> field; ++i)
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());
  switches = 0;
  for (const fs::directory_entry& task : fs::directory_iterator(proc + "/task")) {
    const std::string status = (task.path() / "status").string();
    switches += statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches");
  }
}

void BM_Idle(benchmark::State& state, const char* kind) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (std::string(kind) == "panel") {
      ::execl(VXT_VXTCPL, VXT_VXTCPL, static_cast<char*>(nullptr));
    } else {
      ::execl(gSelf.c_str(), gSelf.c_str(), "--child", kind, static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::seconds(5));  // started and settled
  long ticks0, switches0, ticks1, switches1;
  // Longer than the 30 s after which Qt's thread pool retires idle threads by default.
  constexpr int kSeconds = 40;
  for (auto _ : state) {
    sample(pid, ticks0, switches0);
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    sample(pid, ticks1, switches1);
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  state.counters["cpu_percent"] = 100.0 * (ticks1 - ticks0) / ::sysconf(_SC_CLK_TCK) / kSeconds;
  state.counters["wakeups_per_s"] = static_cast<double>(switches1 - switches0) / kSeconds;
  if (switches1 != switches0) {
    state.SkipWithError(("woke up " + std::to_string(switches1 - switches0) + " times while idle").c_str());
  }
}
BENCHMARK_CAPTURE(BM_Idle, panel, "panel")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Idle, plain_client, "client")->Iterations(1)->Unit(benchmark::kSecond);

// The control panel's skin folders and message catalogues in the console's user hive.
void prepareRegistry() {
  vxt::platform::Registry registry = vxt::platform::Registry::fromEnvironment();
  const char* key = "Software\\Velmora Technologies\\Voxtrel";
  std::string skin = std::string(VXT_SKINS_DIR) + "/stage/";
  for (const char* name : {"curSkinPath", "skinPath"})
    registry.setValue(key, name, vxt::platform::RegistryValue::string(skin));
  registry.setValue(key, "msgPath", vxt::platform::RegistryValue::string(VXT_MESSAGES_DIR));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--child") return runChild(argv[2], argc, argv);
  gSelf = fs::canonical("/proc/self/exe").string();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // QT_QPA_PLATFORM=xcb measures on an X display
  vxt::bench::BenchConsole console(VXT_CONSOLE_PATH);
  if (!console.running()) return 1;
  prepareRegistry();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
