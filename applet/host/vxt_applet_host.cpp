// vxt-applet-host APPLET [--inquire|--run]: loads a Control Panel applet and drives it
// as the Control Panel does, printing every answer. --inquire (the default) lists the
// applet's icons; --run also double-clicks the first one, which opens what it opens.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "applet/host/AppletHost.h"
#include "platform/process/ProgramOptions.h"

using vxt::applet::AppletHost;
using vxt::applet::AppletInfo;

namespace {

// More icons than any applet shows: a larger count is a broken applet.
constexpr int32_t kMaxApplets = 64;

constexpr char kUsage[] =
    "usage: vxt-applet-host APPLET [--inquire|--run]\n"
    "       vxt-applet-host --help | --version\n"
    "Loads a settings applet as the desktop's control panel does and prints what it\n"
    "answers (--inquire, the default); --run also double-clicks its first icon.\n";

constexpr vxt::platform::ProgramOption kOptions[] = {{"inquire", false}, {"run", false}};

// Both results and the size come out before the validity test, so a rejected record still shows
// which of the two conditions failed.
void printInfo(const AppletHost& host, int32_t index, const AppletInfo& info) {
  std::printf("applet %d:\n", index);
  std::printf("  CPL_INQUIRE = %d\n", info.inquireResult);
  std::printf("  CPL_NEWINQUIRE = %d\n", info.newInquireResult);
  std::printf("  size = %u\n", info.size);
  if (!info.valid()) {
    std::printf("  no information\n");
    return;
  }
  std::printf("  name = \"%s\"\n", info.name.c_str());
  std::printf("  info = \"%s\"\n", info.info.c_str());
  std::printf("  help file = \"%s\"\n", info.helpFile.c_str());
  if (info.icon)
    std::printf("  icon = %u (%s)\n", info.icon, host.iconFile(info.icon).c_str());
  else
    std::printf("  icon = none\n");
  std::printf("  flags = %u, help context = %u, data = %d\n", info.flags, info.helpContext, info.data);
}

}  // namespace

int main(int argc, char** argv) {
  int parseStatus = 0;
  auto line = vxt::platform::parseCommandLine(argc, argv, kOptions, kUsage, VXT_FILE_VERSION, &parseStatus);
  if (!line) return parseStatus;
  if (line->operands.size() != 1) return vxt::platform::commandLineError("vxt-applet-host", "give one applet file");
  // Giving neither is fine: only "run" is read from here on, so --inquire just spells out the
  // default.
  if (line->has("run") && line->has("inquire"))
    return vxt::platform::commandLineError("vxt-applet-host", "--run and --inquire exclude each other");
  const bool run = line->has("run");

  std::string error;
  auto host = AppletHost::load(line->operands[0], error);
  if (!host) {
    std::fprintf(stderr, "vxt-applet-host: %s\n", error.c_str());
    return 1;
  }
  std::printf("applet file: %s\n", host->file().c_str());

  const bool started = host->init();
  std::printf("CPL_INIT = %d\n", started ? 1 : 0);
  // An applet that answers CPL_INIT with 0 gets no further message, CPL_EXIT included.
  if (!started) {
    std::fprintf(stderr, "vxt-applet-host: the applet refused to start\n");
    return 1;
  }

  const int32_t count = host->count();
  std::printf("CPL_GETCOUNT = %d\n", count);
  int status = 0;
  std::vector<AppletInfo> infos;
  // The count is the applet's own word, so it is bounded before the loop. With 65 or -1 no icon is
  // asked about and the status becomes 1, yet the run goes on to CPL_EXIT; 0 is accepted and lists
  // nothing.
  if (count < 0 || count > kMaxApplets) {
    std::fprintf(stderr, "vxt-applet-host: the applet reports %d icons\n", count);
    status = 1;
  } else {
    for (int32_t i = 0; i < count; ++i) {
      // Kept even when invalid: position i in infos has to stay applet i, since the CPL_STOP loop
      // below uses it as the applet number.
      infos.push_back(host->inquire(i));
      printInfo(*host, i, infos.back());
    }
  }

  if (run) {
    // infos is empty after a count of 0 and after one out of range, so that test must come before
    // infos[0]. If the first icon is invalid, later ones are not tried.
    if (!infos.empty() && infos[0].valid()) {
      // The answer is printed only; it does not change the exit status.
      std::printf("CPL_DBLCLK 0 = %d\n", host->doubleClick(0, infos[0]));
    } else {
      std::fprintf(stderr, "vxt-applet-host: the applet has no icon to open\n");
      status = 1;
    }
  }
  // Runs over infos rather than count, which may be out of range: a count of 1000 leaves infos
  // empty, so no CPL_STOP is sent. Each icon gets back its own lData, before the single CPL_EXIT.
  for (int32_t i = 0; i < static_cast<int32_t>(infos.size()); ++i)
    std::printf("CPL_STOP %d = %d\n", i, host->stop(i, infos[i]));
  std::printf("CPL_EXIT = %d\n", host->exit());
  std::fflush(stdout);
  return status;
}
