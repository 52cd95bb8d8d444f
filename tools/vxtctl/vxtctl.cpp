// vxtctl: reads, changes and watches the karaoke console through the public device API.
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/process/ProgramOptions.h"
#include "tools/vxtctl/Settings.h"
#include "vxtapi.h"

namespace {

// Message number used by status, get, set and plain watch; watch --all-events passes
// VXT_FULL_EVENT_MESSAGE instead.
constexpr uint32_t kMessage = 0x0600;

const char* kUsage =
    "usage: vxtctl status\n"
    "       vxtctl get [SETTING]\n"
    "       vxtctl set SETTING VALUE\n"
    "       vxtctl watch [--all-events] [--count N]\n"
    "settings: karaoke mic-effect mic-effect-type echo-reverb magic-voice pitch-shift\n"
    "          pitch-shift-value voice-attenuation voice-attenuation-value mask-left-voice\n"
    "          keyboard-shortcuts\n"
    "       vxtctl --help | --version\n";

// The handler only sets this flag, which is about all a signal handler may portably do; the loop
// in watch tests it and returns normally, so the Session is still closed.
volatile sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

// Owns the message window and the client index for the length of one command. Zero in either field
// means there is nothing to release.
struct Session {
  VXTHWND window = 0;
  uint32_t index = 0;
  VXTRESULT opened = VXT_E_FAIL;

  bool open(uint32_t message) {
    if (VXTWIN_Create(nullptr, &window) != VXT_OK) {
      std::fprintf(stderr, "vxtctl: cannot create a message window\n");
      return false;
    }
    opened = VXT_Open(window, message, &index);
    // Only negative results are failures. A non-negative result other than VXT_OK still opens a
    // session, and status and watch then report the console as not present.
    if (opened < 0) {
      std::fprintf(stderr, "vxtctl: VXT_Open failed: %s\n", VXT_GetResultText(opened));
      return false;
    }
    return true;
  }
  // Also runs after a failed open, hence the two tests. The client is closed first because it was
  // opened on this window.
  ~Session() {
    if (index) VXT_Close(index);
    if (window) VXTWIN_Destroy(window);
  }
};

std::string version(VXTRESULT (*query)(uint32_t*)) {
  uint32_t v = 0;
  query(&v);
  if (v == 0) return "unknown";
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return text;
}

// A null name prints every setting. A getter that fails has its reason printed in place of the
// value and the loop goes on, so one failure hides no other setting but makes the result 1.
int printSettings(const char* only) {
  int count = 0;
  const Setting* settings = allSettings(&count);
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    if (only && std::strcmp(only, settings[i].name) != 0) continue;
    int32_t value = 0;
    VXTRESULT r = settings[i].get(&value);
    if (r == VXT_OK) {
      std::printf("%s=%d\n", settings[i].name, value);
    } else {
      std::printf("%s: %s\n", settings[i].name, VXT_GetResultText(r));
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

int status() {
  Session s;
  if (!s.open(kMessage)) return 1;
  std::printf("console: %s\n", s.opened == VXT_OK ? "present" : "not present");
  std::printf("client index: %u\n", s.index);
  std::printf("driver version: %s\nlibrary version: %s\n", version(VXT_GetDriverVersion).c_str(),
              version(VXT_GetAPIVersion).c_str());
  // The result is dropped, so status exits with 0 even if a getter fails.
  if (s.opened == VXT_OK) printSettings(nullptr);
  return 0;
}

int get(const char* name) {
  // Checked before the session opens, so a mistyped name is reported as a usage error whether or
  // not the device can be opened.
  if (name && !findSetting(name)) {
    return vxt::platform::commandLineError("vxtctl", std::string("unknown setting: ") + name);
  }
  Session s;
  if (!s.open(kMessage)) return 1;
  return printSettings(name);
}

int set(const char* name, const char* text) {
  const Setting* setting = findSetting(name);
  if (!setting) return vxt::platform::commandLineError("vxtctl", std::string("unknown setting: ") + name);
  auto parsed = vxt::platform::parseWholeNumber(text, setting->min, setting->max);
  if (!parsed) {
    return vxt::platform::commandLineError("vxtctl", std::string(name) + " takes a whole number from " +
                                                         std::to_string(setting->min) + " to " +
                                                         std::to_string(setting->max) + ", not " + text);
  }
  const long value = *parsed;
  Session s;
  if (!s.open(kMessage)) return 1;
  VXTRESULT r = setting->set(s.index, static_cast<int32_t>(value));
  if (r != VXT_OK) {
    std::fprintf(stderr, "vxtctl: cannot set %s: %s\n", name, VXT_GetResultText(r));
    return 1;
  }
  return 0;
}

// A negative count means no limit. Zero opens the session, prints the first line and returns
// without waiting.
int watch(bool allEvents, long count) {
  Session s;
  if (!s.open(allEvents ? VXT_FULL_EVENT_MESSAGE : kMessage)) return 1;
  std::printf("watching (client %u, console %s)\n", s.index, s.opened == VXT_OK ? "present" : "not present");
  std::fflush(stdout);
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  pollfd p{VXTWIN_Descriptor(s.window), POLLIN, 0};
  while (!stopRequested && count != 0) {
    // The timeout bounds the delay when a signal lands between the loop test and poll. An
    // interrupted poll returns -1 and comes back to the same test.
    if (poll(&p, 1, 500) <= 0) continue;
    VXTMSG m;
    // Empties the queue before polling again, since one wakeup may stand for several messages.
    // Testing count here too stops at the exact number: with --count 2 and three messages queued,
    // two are printed.
    while (count != 0 && VXTWIN_Next(s.window, &m, 0) == VXT_OK) {
      if (m.wParam == VXT_NOTIFY_BUTTON) {
        std::printf("button %" PRIdPTR " (%s)\n", m.lParam, actionName(m.lParam));
      } else {
        std::printf("%s\n", notificationName(m.wParam));
      }
      std::fflush(stdout);
      if (count > 0) --count;
    }
  }
  return 0;
}

constexpr vxt::platform::ProgramOption kOptions[] = {{"all-events", false}, {"count", true}};

int run(const vxt::platform::ParsedCommandLine& line) {
  const std::vector<std::string>& w = line.operands;
  const auto bad = [](const std::string& message) { return vxt::platform::commandLineError("vxtctl", message); };
  if (w.empty()) return bad("no command");
  if (w[0] != "watch" && !line.options.empty()) return bad("--" + line.options[0].first + " is an option of watch");
  if (w[0] == "status" && w.size() == 1) return status();
  if (w[0] == "get" && w.size() <= 2) return get(w.size() == 2 ? w[1].c_str() : nullptr);
  if (w[0] == "set" && w.size() == 3) return set(w[1].c_str(), w[2].c_str());
  if (w[0] == "watch" && w.size() == 1) {
    // Stands for no limit. The parser's lower bound of 0 keeps users from entering a negative
    // count themselves.
    long count = -1;
    if (auto text = line.value("count")) {
      auto number = vxt::platform::parseWholeNumber(*text, 0, INT32_MAX);
      if (!number) return bad("--count takes a whole number from 0, not " + *text);
      count = *number;
    }
    return watch(line.has("all-events"), count);
  }
  // Reached by a known command only when its operand count fitted no branch above, which separates
  // "get a b" from a misspelt command.
  for (const char* known : {"status", "get", "set", "watch"})
    if (w[0] == known) return bad("wrong operands for " + w[0]);
  return bad("unknown command: " + w[0]);
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto line = vxt::platform::parseCommandLine(argc, argv, kOptions, kUsage, VXT_FILE_VERSION, &status);
  // Without a parsed line there is nothing to run, and the exit code is the one parseCommandLine
  // stored in status.
  return line ? run(*line) : status;
}
