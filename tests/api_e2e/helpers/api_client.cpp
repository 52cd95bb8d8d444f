// Index of this file:
// [SECTION] Settings, windows and results
// [SECTION] Sessions and forks
// [SECTION] Other threads, signals and limits
// [SECTION] Notifications and the command loop

// A scripted client of the device API, driven line by line on stdin by the
// end-to-end tests so that several client processes can be run step by step.
// It knows only the public interface. Every command gets exactly one line back:
//
//   open MSG [INDEX]      -> "RESULT INDEX"   (a new window, or the window of client INDEX)
//   close INDEX           -> "RESULT"
//   set NAME INDEX VALUE  -> "RESULT"
//   get NAME              -> "RESULT VALUE"
//   wait N MS             -> "ok|timeout" and the notifications received, each " INDEX:MSG:WPARAM:LPARAM"
//   open-handle MSG HANDLE -> "RESULT INDEX"  (VXT_Open of a window handle made elsewhere)
//   fork WHAT             -> the child's answer: a child made by fork() runs WHAT, with
//                            WHAT = exit | _exit (it just ends that way), open-exit |
//                            open-_exit (VXT_Open of a window of its own first; answers
//                            "RESULT INDEX"), or sleep (answers its pid at once and waits
//                            to be killed)
//   storm THREADS ROUNDS  -> "ok", or the first unexpected result: every thread makes a
//                            window, then all open and close it at once ROUNDS times and
//                            open it once more, which stays open
//   fork use INDEX        -> a child made by fork() opens a client of its own, then calls
//                            VXT_SetEchoReverbValue(INDEX, 5) and VXT_Close(INDEX) on the
//                            parent's INDEX: "RESULT RESULT"
//   busy THREADS          -> THREADS threads call a getter without pause while this thread
//                            forks, opens a client and closes it: "FORK_MS OPEN_MS CLOSE_MS"
//   sigwait N             -> blocks SIGUSR1 here (as a program that takes it with
//                            sigtimedwait does), sends it to the process N times and takes
//                            each: "ok" (a signal run on a library thread ends the program)
//   pid                   -> the process id
//   limit-fds HEADROOM    -> at most HEADROOM more descriptors from now on: "ok"
//   limit-memory BYTES    -> the address space may grow by BYTES from now on (0: no
//                            limit again): "ok"
//   exit                  -> "bye", then the program ends without closing anything
//
// RESULT is the result code in 8 hexadecimal digits, MSG and WPARAM are hexadecimal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vxtapi.h"

namespace {

// [SECTION] Settings, windows and results

struct Setting {
  const char* name;
  VXTRESULT (*get)(int32_t*);
  VXTRESULT (*set)(uint32_t, int32_t);
};

const Setting kSettings[] = {
    {"karaoke", VXT_IsKaraokeEffectEnabled, VXT_EnableKaraokeEffect},
    {"mic-effect", VXT_IsMicEffectEnabled, VXT_EnableMicEffect},
    {"mic-effect-type", VXT_GetMicEffectType, VXT_SetMicEffectType},
    {"echo-reverb", VXT_GetEchoReverbValue, VXT_SetEchoReverbValue},
    {"magic-voice", VXT_GetMagicVoiceType, VXT_SetMagicVoiceType},
    {"pitch-shift", VXT_IsPitchShiftEnabled, VXT_EnablePitchShift},
    {"pitch-shift-value", VXT_GetPitchShiftValue, VXT_SetPitchShiftValue},
    {"voice-attenuation", VXT_IsVoiceAttenuationEnabled, VXT_EnableVoiceAttenuation},
    {"voice-attenuation-value", VXT_GetVoiceAttenuationValue, VXT_SetVoiceAttenuationValue},
    {"mask-left-voice", VXT_IsMaskLeftVoiceEnabled, VXT_EnableMaskLeftVoice},
    {"keyboard-shortcuts", VXT_IsKeyboardShortcutEnabled, VXT_EnableKeyboardShortcut},
};

const Setting* findSetting(const std::string& name) {
  for (const Setting& s : kSettings)
    if (name == s.name) return &s;
  return nullptr;
}

// Every window this client made, with the index its last VXT_Open gave it.
struct ClientWindow {
  VXTHWND window;
  uint32_t index;
};
std::vector<ClientWindow> windows;

std::string code(VXTRESULT r) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<uint32_t>(r));
  return text;
}

int64_t nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// [SECTION] Sessions and forks

std::string open(std::istringstream& in) {
  uint32_t message = 0, sameAs = 0;
  if (!(in >> message)) return "error: open MSG [INDEX]";
  VXTHWND window = 0;
  if (in >> sameAs) {
    for (const ClientWindow& w : windows)
      if (w.index == sameAs) window = w.window;
    if (window == 0) return "error: no window of client " + std::to_string(sameAs);
  } else if (VXTRESULT r = VXTWIN_Create(nullptr, &window); r != VXT_OK) {
    return "error: VXTWIN_Create " + code(r);
  }
  uint32_t index = 0;
  VXTRESULT r = VXT_Open(window, message, &index);
  bool known = false;
  for (ClientWindow& w : windows) {
    if (w.window == window) {
      known = true;
      if (r >= 0) w.index = index;
    }
  }
  if (!known) windows.push_back({window, r >= 0 ? index : 0});
  return code(r) + " " + std::to_string(index);
}

std::string openHandle(std::istringstream& in) {
  uint32_t message = 0;
  VXTHWND window = 0;
  if (!(in >> message >> window)) return "error: open-handle MSG HANDLE";
  uint32_t index = 0;
  VXTRESULT r = VXT_Open(window, message, &index);
  return code(r) + " " + std::to_string(index);
}

// The child's part of `fork`: its answer, or nothing for `sleep`.
std::string childRuns(const std::string& what, int answerFd) {
  std::string answer = "ok";
  if (what == "open-exit" || what == "open-_exit") {
    VXTHWND window = 0;
    uint32_t index = 0;
    VXTRESULT r = VXTWIN_Create(nullptr, &window);
    if (r == VXT_OK) r = VXT_Open(window, 0x600, &index);
    answer = code(r) + " " + std::to_string(index);
  }
  if (what.starts_with("use ")) {
    const uint32_t parentIndex = static_cast<uint32_t>(std::stoul(what.substr(4)));
    VXTHWND window = 0;
    uint32_t index = 0;
    VXTRESULT r = VXTWIN_Create(nullptr, &window);
    if (r == VXT_OK) r = VXT_Open(window, 0x600, &index);
    if (VXT_FAILED(r)) {
      answer = "error: open " + code(r);
    } else {
      VXTRESULT set = VXT_SetEchoReverbValue(parentIndex, 5);
      answer = code(set) + " " + code(VXT_Close(parentIndex));
      VXT_Close(index);
    }
  }
  if (what == "sleep") answer = std::to_string(getpid());
  answer += "\n";
  if (write(answerFd, answer.data(), answer.size()) < 0) _exit(3);
  if (what == "sleep") {
    for (;;) pause();
  }
  return answer;
}

std::string forkChild(std::istringstream& in) {
  std::string what;
  std::getline(in >> std::ws, what);
  int fds[2];
  if (pipe(fds) != 0) return "error: pipe";
  std::cout.flush();
  pid_t child = fork();
  if (child < 0) return "error: fork";
  if (child == 0) {
    close(fds[0]);
    childRuns(what, fds[1]);
    if (what.ends_with("_exit")) _exit(0);
    exit(0);
  }
  close(fds[1]);
  std::string answer;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') answer += c;
  close(fds[0]);
  if (what != "sleep") {
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return "error: child ended with status " + std::to_string(status);
  }
  return answer;
}

// [SECTION] Other threads, signals and limits

std::string storm(std::istringstream& in) {
  int threads = 0, rounds = 0;
  if (!(in >> threads >> rounds) || threads < 1) return "error: storm THREADS ROUNDS";
  std::barrier start(threads);
  std::mutex failed;
  std::string failure;
  // A thread that fails leaves the others' rounds.
  auto fail = [&](const std::string& what, VXTRESULT r) {
    {
      std::lock_guard lock(failed);
      if (failure.empty()) failure = what + " " + code(r);
    }
    start.arrive_and_drop();
  };
  std::vector<std::thread> all;
  for (int t = 0; t < threads; ++t) {
    all.emplace_back([&] {
      VXTHWND window = 0;
      if (VXTRESULT r = VXTWIN_Create(nullptr, &window); r != VXT_OK) return fail("VXTWIN_Create", r);
      for (int round = 0; round <= rounds; ++round) {
        start.arrive_and_wait();
        uint32_t index = 0;
        int32_t value = 0;
        if (VXTRESULT r = VXT_Open(window, 0x600, &index); VXT_FAILED(r) || r == VXT_S_ALREADY_OPEN)
          return fail("VXT_Open", r);
        if (VXTRESULT r = VXT_GetEchoReverbValue(&value); VXT_FAILED(r) && r != VXT_E_NOT_READY)
          return fail("VXT_GetEchoReverbValue", r);
        if (round == rounds) break;
        if (VXTRESULT r = VXT_Close(index); r != VXT_OK) return fail("VXT_Close", r);
      }
    });
  }
  for (std::thread& t : all) t.join();
  return failure.empty() ? "ok" : failure;
}

double msSince(int64_t start) { return double(nowMs() - start); }

std::string busy(std::istringstream& in) {
  int threads = 0;
  if (!(in >> threads) || threads < 1) return "error: busy THREADS";
  std::atomic<bool> stop{false};
  std::vector<std::thread> getters;
  for (int t = 0; t < threads; ++t) {
    getters.emplace_back([&] {
      int32_t value = 0;
      while (!stop.load(std::memory_order_relaxed)) VXT_GetEchoReverbValue(&value);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int64_t start = nowMs();
  pid_t child = fork();
  if (child == 0) _exit(0);
  const double forkMs = msSince(start);
  VXTHWND window = 0;
  uint32_t index = 0;
  VXTWIN_Create(nullptr, &window);
  start = nowMs();
  VXTRESULT opened = VXT_Open(window, 0x600, &index);
  const double openMs = msSince(start);
  start = nowMs();
  VXTRESULT closed = VXT_Close(index);
  const double closeMs = msSince(start);
  stop = true;
  for (std::thread& t : getters) t.join();
  VXTWIN_Destroy(window);
  if (child > 0) waitpid(child, nullptr, 0);
  if (child < 0 || VXT_FAILED(opened) || closed != VXT_OK) return "error: " + code(opened) + " " + code(closed);
  return std::to_string(forkMs) + " " + std::to_string(openMs) + " " + std::to_string(closeMs);
}

std::string sigwaitCommand(std::istringstream& in) {
  int count = 0;
  if (!(in >> count)) return "error: sigwait N";
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
  const timespec wait{1, 0};
  for (int i = 0; i < count; ++i) {
    kill(getpid(), SIGUSR1);
    if (sigtimedwait(&usr1, nullptr, &wait) != SIGUSR1) return "error: signal " + std::to_string(i) + " not taken";
  }
  return "ok";
}

// The soft limit of `resource` at `limit` (within the hard one).
std::string setLimit(int resource, rlim_t limit) {
  rlimit r{};
  getrlimit(resource, &r);
  r.rlim_cur = std::min(limit, r.rlim_max);
  return setrlimit(resource, &r) == 0 ? "ok" : "error: setrlimit";
}

std::string limitFds(std::istringstream& in) {
  int headroom = 0;
  if (!(in >> headroom)) return "error: limit-fds HEADROOM";
  setLimit(RLIMIT_NOFILE, RLIM_INFINITY);  // an earlier limit would keep the count below from being made
  // Free numbers below the highest open one would be handed out first: they are filled,
  // so that the next descriptor is the lowest number above every open one.
  int highest = -1;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  while (next >= 0 && next < highest) next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (next < 0) return "error: open";
  close(next);
  return setLimit(RLIMIT_NOFILE, rlim_t(next + headroom));
}

long addressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key)
    if (key == "VmSize:" && status >> kb) return kb * 1024;
  return 0;
}

std::string limitMemory(std::istringstream& in) {
  long bytes = 0;
  if (!(in >> bytes)) return "error: limit-memory BYTES";
  return setLimit(RLIMIT_AS, bytes == 0 ? RLIM_INFINITY : rlim_t(addressSpaceBytes() + bytes));
}

// [SECTION] Notifications and the command loop

std::string wait(std::istringstream& in) {
  int count = 0, timeoutMs = 0;
  if (!(in >> count >> timeoutMs)) return "error: wait N MS";
  std::vector<pollfd> fds;
  for (const ClientWindow& w : windows) fds.push_back({VXTWIN_Descriptor(w.window), POLLIN, 0});
  std::string got;
  int received = 0;
  const int64_t deadline = nowMs() + timeoutMs;
  while (received < count) {
    bool any = false;
    for (const ClientWindow& w : windows) {
      VXTMSG m{};
      while (received < count && VXTWIN_Next(w.window, &m, 0) == VXT_OK) {
        char note[80];
        std::snprintf(note, sizeof note, " %u:%X:%X:%ld", w.index, m.message, static_cast<unsigned>(m.wParam),
                      static_cast<long>(m.lParam));
        got += note;
        ++received;
        any = true;
      }
    }
    if (received >= count || any) continue;
    int64_t left = deadline - nowMs();
    if (left <= 0) return "timeout" + got;
    poll(fds.data(), fds.size(), static_cast<int>(left));
  }
  return "ok" + got;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (command == "open") return open(in);
  if (command == "close") {
    uint32_t index = 0;
    if (!(in >> index)) return "error: close INDEX";
    return code(VXT_Close(index));
  }
  if (command == "set") {
    std::string name;
    uint32_t index = 0;
    int32_t value = 0;
    if (!(in >> name >> index >> value)) return "error: set NAME INDEX VALUE";
    const Setting* s = findSetting(name);
    return s ? code(s->set(index, value)) : "error: unknown setting " + name;
  }
  if (command == "get") {
    std::string name;
    in >> name;
    const Setting* s = findSetting(name);
    if (!s) return "error: unknown setting " + name;
    int32_t value = 0;
    VXTRESULT r = s->get(&value);
    return code(r) + " " + std::to_string(value);
  }
  if (command == "wait") return wait(in);
  if (command == "open-handle") return openHandle(in);
  if (command == "fork") return forkChild(in);
  if (command == "storm") return storm(in);
  if (command == "busy") return busy(in);
  if (command == "sigwait") return sigwaitCommand(in);
  if (command == "pid") return std::to_string(getpid());
  if (command == "limit-fds") return limitFds(in);
  if (command == "limit-memory") return limitMemory(in);
  return "error: unknown command " + command;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "exit") {
      std::cout << "bye" << std::endl;
      return 0;
    }
    std::cout << run(line) << std::endl;
  }
  return 0;
}
