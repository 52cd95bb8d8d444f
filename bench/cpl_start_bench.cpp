// The control panel against minimal Qt Widgets programs that show one window, measured
// in the same run: cold start to the first painted window, resident memory at that moment,
// and the CPU use and wake-ups of the panel and of a plain API client while they idle with
// the console plugged in. The floor of the panel's start is the program that shows what
// the panel's first page shows at the least: its picture, decoded by Qt from the skin's
// bitmap, and a line of text in the skin's font.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "api/vxtapi.h"
#include "bench/support/BenchConsole.h"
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

// Ends the child once its first top-level window has been painted (the paint and the
// widgets' own painting done), reporting its resident memory.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Paint && widget && widget->isWindow() && widget->isVisible()) {
      QTimer::singleShot(0, [] {
        std::printf("%ld\n", statusField("/proc/self/status", "VmRSS"));
        std::fflush(stdout);
        ::_exit(0);
      });
    }
    return false;
  }
};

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

// The panel's first page: the first 560 x 360 of the dialog's bitmap (three pages side by
// side), with one line of text in the skin's font.
class PagePicture : public QWidget {
 public:
  PagePicture() : picture_(QString(VXT_SKINS_DIR) + "/stage/MainDlg.bmp"), font_("DejaVu Sans") {
    font_.setPointSizeF(9.0);
    resize(560, 360);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_, 0, 0, width(), height());
    painter.setFont(font_);
    painter.setPen(Qt::white);
    painter.drawText(20, 30, "Echo");
  }

 private:
  QImage picture_;
  QFont font_;
};

int runChild(const std::string& kind, int argc, char** argv) {
  if (kind == "client") runPlainClient();
  FirstPaint firstPaint;
  if (kind == "panel") {
    vxt::cpl::ControlPanelApp app(argc, argv);
    app.installEventFilter(&firstPaint);
    app.InitInstance();
    return 1;  // the run ended without a paint
  }
  QApplication app(argc, argv);
  app.installEventFilter(&firstPaint);
  // With a line of text, the window also pays for the font set-up that any text costs first.
  std::unique_ptr<QWidget> window;
  if (kind == "floor") {
    window = std::make_unique<PagePicture>();
  } else {
    window = kind == "label" ? std::make_unique<QLabel>("Echo") : std::make_unique<QWidget>();
    window->resize(560, 360);
  }
  window->show();
  return app.exec();
}

// One cold start of a child; its time to the first paint, and its resident memory.
bool coldStart(const char* kind, double& seconds, long& rssKb) {
  int out[2];
  if (::pipe(out) != 0) return false;
  auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::execl(gSelf.c_str(), gSelf.c_str(), "--child", kind, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  char line[64] = {};
  ssize_t n = ::read(out[0], line, sizeof line - 1);
  // Up to the painted window's report: how long the child takes to end is not the start's.
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out[0]);
  rssKb = n > 0 ? std::atol(line) : -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && rssKb > 0;
}

void BM_ColdStart(benchmark::State& state, const char* kind) {
  long rss = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!coldStart(kind, seconds, rss)) {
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
  std::this_thread::sleep_for(std::chrono::seconds(3));  // started and settled
  long ticks0, switches0, ticks1, switches1;
  constexpr int kSeconds = 10;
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
