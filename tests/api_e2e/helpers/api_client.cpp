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
//   exit                  -> "bye", then the program ends without closing anything
//
// RESULT is the result code in 8 hexadecimal digits, MSG and WPARAM are hexadecimal.
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <barrier>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vxtapi.h"

namespace {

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
  in >> what;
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
