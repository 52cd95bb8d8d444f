// vxt_soak: the device API under load, faults and kills, against the virtual console.
//
//   vxt_soak [--seconds N] [--processes N] [--seed N] [--quiet-every N]
//
// Client processes (this program started again with --worker) open and close clients and
// call setters and getters at random while the console's buttons are pressed in bursts,
// the console is pulled out and plugged in, and processes, the device owner among them,
// are killed with SIGKILL and replaced. Every invariant is checked throughout; the run ends
// by itself after N seconds and exits with 1 when any was broken.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "soak/SoakConductor.h"
#include "soak/SoakProtocol.h"

namespace {

constexpr int kWatchdogGraceSeconds = 300;

void onWatchdog(int) {
  static const char kText[] = "vxt_soak: VIOLATION: the run did not end in time; something hangs\n";
  ssize_t ignored = ::write(2, kText, sizeof kText - 1);
  (void)ignored;
  ::_exit(3);
}

bool number(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return text[0] && !*end && out >= low && out <= high;
}

int usage() {
  std::fprintf(stderr, "usage: vxt_soak [--seconds 1..86400] [--processes 2..16] [--seed N] [--quiet-every 1..3600]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vxt::test::soak::SoakOptions options;
  long workerId = -1, value = 0;
  vxt::test::soak::Role role = vxt::test::soak::Role::Random;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (i + 1 >= argc) return usage();
    const char* arg = argv[++i];
    if (flag == "--seconds" && number(arg, 1, 86400, value)) {
      options.seconds = static_cast<int>(value);
    } else if (flag == "--processes" && number(arg, 2, 16, value)) {
      options.processes = static_cast<int>(value);
    } else if (flag == "--seed" && number(arg, 0, 0x7FFFFFFF, value)) {
      options.seed = static_cast<uint32_t>(value);
    } else if (flag == "--quiet-every" && number(arg, 1, 3600, value)) {
      options.quietEverySeconds = static_cast<int>(value);
    } else if (flag == "--worker" && number(arg, 0, 1 << 20, value)) {
      workerId = value;
    } else if (flag == "--role" && (!std::strcmp(arg, "random") || !std::strcmp(arg, "tagger"))) {
      role = std::strcmp(arg, "tagger") ? vxt::test::soak::Role::Random : vxt::test::soak::Role::Tagger;
    } else {
      return usage();
    }
  }
  if (workerId >= 0) return vxt::test::soak::runWorker(static_cast<int>(workerId), role, options.seed);

  std::error_code ec;
  options.self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return usage();
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGALRM, onWatchdog);
  ::alarm(static_cast<unsigned>(options.seconds + kWatchdogGraceSeconds));
  return vxt::test::soak::SoakConductor(options).run();
}
