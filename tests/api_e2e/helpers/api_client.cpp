// A scripted client of the device API, driven line by line on stdin by the
// end-to-end tests so that several client processes can be run step by step.
// It knows only the public interface. Every command gets exactly one line back:
//
//   open MSG [INDEX]      -> "RESULT INDEX"   (a new window, or the window of client INDEX)
//   close INDEX           -> "RESULT"
//   set NAME INDEX VALUE  -> "RESULT"
//   get NAME              -> "RESULT VALUE"
//   wait N MS             -> "ok|timeout" and the notifications received, each " INDEX:MSG:WPARAM:LPARAM"
//   exit                  -> "bye", then the program ends without closing anything
//
// RESULT is the result code in 8 hexadecimal digits, MSG and WPARAM are hexadecimal.
#include <poll.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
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
