// A client process of the soak: it uses the device API only through its public interface
// and reports what it did and saw, one line per event, on its standard output:
//
//   win H                           a new window, before it is registered
//   opened INDEX H SERIAL T0 T1     VXT_Open of window H returned at T1 (called at T0)
//   closed INDEX H T0 T1 TAGS       VXT_Close; TAGS = 0x2008 notifications of that client
//   tag SEQ T0 T1 RESULT            the tagger's setter call
//   stats OPS NOTES MAXSET MAXSESS  running totals; the longest calls in microseconds
//   violation TEXT                  an invariant the worker itself checks failed
//
// Commands on standard input: pause (stop calling, register one more client: a reclaim
// chance), resume, check (the tagger prints every getter), mic V (the tagger sets the
// microphone effect), stop (close every client and end). End of input ends it too.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "api/SharedState.h"
#include "api/vxtapi.h"
#include "platform/shared/NamedMutex.h"
#include "platform/shared/SharedBlock.h"
#include "soak/SoakProtocol.h"

namespace vxt::test::soak {

namespace {

struct Setting {
  const char* name;
  VXTRESULT (*get)(int32_t*);
  VXTRESULT (*set)(uint32_t, int32_t);
  int32_t low, high;
  bool randomSetter;  // the tagged setting is left to the tagger
};

const Setting kSettings[] = {
    {"karaoke", VXT_IsKaraokeEffectEnabled, VXT_EnableKaraokeEffect, 0, 1, true},
    {"mic-effect", VXT_IsMicEffectEnabled, VXT_EnableMicEffect, 0, 1, true},
    {"mic-effect-type", VXT_GetMicEffectType, VXT_SetMicEffectType, 0, 1, true},
    {"echo-reverb", VXT_GetEchoReverbValue, VXT_SetEchoReverbValue, -12, 12, true},
    {"magic-voice", VXT_GetMagicVoiceType, VXT_SetMagicVoiceType, 0, 4, true},
    {"pitch-shift", VXT_IsPitchShiftEnabled, VXT_EnablePitchShift, 0, 1, true},
    {"pitch-shift-value", VXT_GetPitchShiftValue, VXT_SetPitchShiftValue, -4, 4, true},
    {"voice-attenuation", VXT_IsVoiceAttenuationEnabled, VXT_EnableVoiceAttenuation, 0, 1, true},
    {"voice-attenuation-value", VXT_GetVoiceAttenuationValue, VXT_SetVoiceAttenuationValue, 0, 100, false},
    {"mask-left-voice", VXT_IsMaskLeftVoiceEnabled, VXT_EnableMaskLeftVoice, 0, 1, true},
    {"keyboard-shortcuts", VXT_IsKeyboardShortcutEnabled, VXT_EnableKeyboardShortcut, 0, 1, true},
};
constexpr int kTaggedSetting = 8;
constexpr int kMaxRandomClients = 3;
constexpr uint32_t kTagsPerClient = 150;

void say(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (n < 0) return;
  size_t length = std::min(static_cast<size_t>(n), sizeof line - 2);
  line[length++] = '\n';
  // One write per line, shorter than PIPE_BUF: lines never interleave.
  for (size_t at = 0; at < length;) {
    ssize_t w = ::write(1, line + at, length - at);
    if (w <= 0) return;
    at += static_cast<size_t>(w);
  }
}

bool settingResultExpected(VXTRESULT r) { return r == VXT_OK || r == VXT_E_NOT_READY; }

struct Client {
  VXTHWND window = 0;
  uint32_t index = 0;
  uint32_t message = 0;
  int64_t tags = 0;
  int64_t lastTagReadUs = 0;
  int32_t lastTagValue = -1;
};

class Worker {
 public:
  Worker(int id, Role role, uint32_t seed) : id_(id), role_(role), random_(seed) {}
  int run();

 private:
  bool readCommands();
  void command(const std::string& line);
  void randomOperation();
  void tagOperation();
  bool openClient(uint32_t message);
  void closeClient(size_t which);
  void callSetter(const Setting& s, uint32_t index, int32_t value);
  void callGetter(const Setting& s);
  void drain(Client& c);
  void onNotification(Client& c, const VXTMSG& m);
  void checkTagValue(Client& c);
  void timed(int64_t started, int64_t bound, const char* what);
  uint32_t serialOf(uint32_t index);
  void printStats(bool force);
  void violation(const char* format, ...);
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  int id_;
  Role role_;
  std::mt19937 random_;
  std::vector<Client> clients_;
  bool paused_ = false;
  bool stopping_ = false;
  std::string input_;
  int64_t ops_ = 0, notes_ = 0, maxSettingUs_ = 0, maxSessionUs_ = 0, lastStatsUs_ = 0;
  uint32_t tagSeq_ = 0;
  std::unique_ptr<platform::NamedMutex> mutex_;
  std::unique_ptr<platform::SharedBlock> block_;
};

void Worker::violation(const char* format, ...) {
  char text[400];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  say("violation worker %d: %s", id_, text);
}

void Worker::timed(int64_t started, int64_t bound, const char* what) {
  int64_t took = nowUs() - started;
  int64_t& longest = bound == kSessionCallBoundUs ? maxSessionUs_ : maxSettingUs_;
  longest = std::max(longest, took);
  ++ops_;
  if (took > bound)
    violation("%s took %lld ms (bound %lld ms)", what, (long long)(took / 1000), (long long)(bound / 1000));
}

// The serial the library gave this process, as its own slot shows it: only this process
// can clear that slot while it lives.
uint32_t Worker::serialOf(uint32_t index) {
  std::error_code ec;
  if (!mutex_) mutex_ = platform::NamedMutex::open(api::kMutexName, ec);
  if (!block_) block_ = platform::SharedBlock::open(api::kSectionName, sizeof(api::SharedState), ec);
  if (!mutex_ || !block_ || index < 1 || index > api::kClientSlots) return 0;
  platform::NamedMutexGuard guard(*mutex_, std::chrono::milliseconds(5000));
  if (!guard.owns()) return 0;
  return static_cast<const api::SharedState*>(block_->data())->clientProcessSerial[index - 1];
}

bool Worker::openClient(uint32_t message) {
  Client c;
  c.message = message;
  if (VXTRESULT r = VXTWIN_Create(nullptr, &c.window); r != VXT_OK) {
    violation("VXTWIN_Create returned %08X", unsigned(r));
    return false;
  }
  say("win %u", c.window);
  int64_t t0 = nowUs();
  VXTRESULT r = VXT_Open(c.window, message, &c.index);
  int64_t t1 = nowUs();
  timed(t0, kSessionCallBoundUs, "VXT_Open");
  if (r != VXT_OK && r != VXT_OK_NO_DEVICE) {
    violation("VXT_Open returned %08X", unsigned(r));
    VXTWIN_Destroy(c.window);
    return false;
  }
  say("opened %u %u %u %lld %lld", c.index, c.window, serialOf(c.index), (long long)t0, (long long)t1);
  clients_.push_back(c);
  return true;
}

void Worker::closeClient(size_t which) {
  Client c = clients_[which];
  clients_.erase(clients_.begin() + static_cast<long>(which));
  drain(c);
  int64_t t0 = nowUs();
  VXTRESULT r = VXT_Close(c.index);
  int64_t t1 = nowUs();
  timed(t0, kSessionCallBoundUs, "VXT_Close");
  if (r != VXT_OK) violation("VXT_Close(%u) returned %08X", c.index, unsigned(r));
  // What was posted before VXT_Close returned is already queued at the window.
  drain(c);
  say("closed %u %u %lld %lld %lld", c.index, c.window, (long long)t0, (long long)t1, (long long)c.tags);
  VXTWIN_Destroy(c.window);
}

void Worker::callSetter(const Setting& s, uint32_t index, int32_t value) {
  int64_t t0 = nowUs();
  VXTRESULT r = s.set(index, value);
  timed(t0, kSettingCallBoundUs, s.name);
  bool inRange = value >= s.low && value <= s.high;
  if (!inRange && s.high > 1 && r != VXT_E_INVALIDARG)
    violation("set %s(%d) out of range returned %08X", s.name, value, unsigned(r));
  if ((inRange || s.high <= 1) && !settingResultExpected(r))
    violation("set %s(%u, %d) returned %08X", s.name, index, value, unsigned(r));
}

void Worker::callGetter(const Setting& s) {
  int32_t value = 0;
  int64_t t0 = nowUs();
  VXTRESULT r = s.get(&value);
  timed(t0, kSettingCallBoundUs, s.name);
  if (!settingResultExpected(r)) violation("get %s returned %08X", s.name, unsigned(r));
  if (r == VXT_OK && (value < s.low || value > s.high)) violation("get %s gave %d, out of its range", s.name, value);
}

// Values of the tagged setting only move forward (modulo the cycle) while the reader keeps up.
void Worker::checkTagValue(Client& c) {
  int32_t value = 0;
  int64_t t0 = nowUs();
  VXTRESULT r = VXT_GetVoiceAttenuationValue(&value);
  timed(t0, kSettingCallBoundUs, "get voice-attenuation-value");
  if (r != VXT_OK) return;
  if (c.lastTagValue >= 0 && t0 - c.lastTagReadUs < 500'000) {
    int step = ((value - c.lastTagValue) % kTagCycle + kTagCycle) % kTagCycle;
    if (step > kTagCycle / 2)
      violation("client %u read the tagged value %d after %d: it went back", c.index, value, c.lastTagValue);
  }
  c.lastTagValue = value;
  c.lastTagReadUs = nowUs();
}

void Worker::onNotification(Client& c, const VXTMSG& m) {
  ++notes_;
  auto code = static_cast<uint32_t>(m.wParam);
  bool known = code == VXT_NOTIFY_DEVICE_READY || code == VXT_NOTIFY_DEVICE_REMOVED ||
               (code >= VXT_NOTIFY_KARAOKE_EFFECT && code <= VXT_NOTIFY_KEYBOARD_SHORTCUT);
  if (m.message != c.message || !known) {
    violation("client %u got message %X wParam %X", c.index, m.message, code);
    return;
  }
  if (code == VXT_NOTIFY_BUTTON) {
    bool fullEvents = c.message == VXT_FULL_EVENT_MESSAGE;
    if (m.lParam < 0 || m.lParam > 35 || (!fullEvents && m.lParam >= 30))
      violation("client %u (message %u) got button event %ld", c.index, c.message, long(m.lParam));
  }
  if (code == VXT_NOTIFY_VOICE_ATTENUATION_VALUE) {
    ++c.tags;
    if (role_ == Role::Tagger) violation("the tagger was notified of its own setter");
    checkTagValue(c);
  }
}

void Worker::drain(Client& c) {
  VXTMSG m{};
  while (VXTWIN_Next(c.window, &m, 0) == VXT_OK) onNotification(c, m);
}

void Worker::randomOperation() {
  int roll = pick(100);
  if (clients_.empty() || (roll < 10 && clients_.size() < kMaxRandomClients)) {
    // A few clients take every event, the others get none of the sound buttons.
    uint32_t message = pick(3) == 0 ? VXT_FULL_EVENT_MESSAGE : 1024 + static_cast<uint32_t>(pick(32767 - 1024 + 1));
    openClient(message);
  } else if (roll < 18 && (clients_.size() > 1 || pick(10) == 0)) {
    // The last client goes seldom: a process that keeps its serial may come to own the device.
    closeClient(static_cast<size_t>(pick(static_cast<int>(clients_.size()))));
  } else if (roll < 60) {
    int which;
    do which = pick(std::size(kSettings));
    while (!kSettings[which].randomSetter);
    const Setting& s = kSettings[which];
    int32_t value = s.low + pick(s.high - s.low + 1);
    if (s.high > 1 && pick(20) == 0) value = pick(2) ? s.high + 1 + pick(100) : s.low - 1 - pick(100);
    callSetter(s, clients_[static_cast<size_t>(pick(static_cast<int>(clients_.size())))].index, value);
  } else {
    callGetter(kSettings[pick(std::size(kSettings))]);
  }
}

void Worker::tagOperation() {
  // A fresh client now and then gives this process a new serial, so that the device passes
  // on to processes that may be killed instead of staying here.
  if (!clients_.empty() && tagSeq_ % kTagsPerClient == 0 && tagSeq_ != 0) closeClient(0);
  if (clients_.empty() && !openClient(1280)) return;
  uint32_t seq = ++tagSeq_;
  int64_t t0 = nowUs();
  VXTRESULT r = VXT_SetVoiceAttenuationValue(clients_[0].index, static_cast<int32_t>(seq % kTagCycle));
  int64_t t1 = nowUs();
  timed(t0, kSettingCallBoundUs, "tagged setter");
  if (!settingResultExpected(r)) violation("tagged setter returned %08X", unsigned(r));
  say("tag %u %lld %lld %08X", seq, (long long)t0, (long long)t1, unsigned(r));
}

void Worker::command(const std::string& line) {
  if (line == "pause") {
    paused_ = true;
    if (role_ == Role::Random || clients_.empty()) openClient(1280 + static_cast<uint32_t>(id_));
    say("paused");
  } else if (line == "resume") {
    paused_ = false;
  } else if (line == "check") {
    std::string text = "getters";
    for (const Setting& s : kSettings) {
      int32_t value = 0;
      VXTRESULT r = s.get(&value);
      text += " " + std::to_string(r == VXT_OK ? value : -1000);
    }
    say("%s", text.c_str());
  } else if (line.rfind("mic ", 0) == 0 && !clients_.empty()) {
    VXTRESULT r = VXT_EnableMicEffect(clients_[0].index, std::atoi(line.c_str() + 4));
    say("mic %08X", unsigned(r));
  } else if (line == "stop") {
    stopping_ = true;
  }
}

// Takes the commands that arrived; false once the conductor is gone.
bool Worker::readCommands() {
  pollfd in{0, POLLIN, 0};
  while (::poll(&in, 1, 0) > 0) {
    char chunk[256];
    ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n <= 0) return false;
    input_.append(chunk, static_cast<size_t>(n));
  }
  for (size_t nl; (nl = input_.find('\n')) != std::string::npos;) {
    std::string line = input_.substr(0, nl);
    input_.erase(0, nl + 1);
    command(line);
  }
  return true;
}

void Worker::printStats(bool force) {
  int64_t now = nowUs();
  if (!force && now - lastStatsUs_ < 1'000'000) return;
  lastStatsUs_ = now;
  say("stats %lld %lld %lld %lld", (long long)ops_, (long long)notes_, (long long)maxSettingUs_,
      (long long)maxSessionUs_);
}

int Worker::run() {
  if (role_ == Role::Tagger) openClient(1280);
  while (!stopping_) {
    if (!readCommands()) stopping_ = true;
    for (Client& c : clients_) drain(c);
    if (!paused_ && !stopping_) {
      if (role_ == Role::Random) {
        randomOperation();
        ::usleep(static_cast<useconds_t>(pick(2000)));
      } else {
        tagOperation();
        ::usleep(10'000);
      }
    } else {
      ::usleep(2'000);
    }
    printStats(false);
  }
  while (!clients_.empty()) closeClient(clients_.size() - 1);
  printStats(true);
  return 0;
}

}  // namespace

int runWorker(int id, Role role, uint32_t seed) { return Worker(id, role, seed).run(); }

}  // namespace vxt::test::soak
