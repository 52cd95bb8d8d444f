// Index of this file:
// [SECTION] What the run uses: bursts, the deep key
// [SECTION] Workers and the console
// [SECTION] Checks: the block, the registry, the tagged stream, the device
// [SECTION] Faults and button bursts
// [SECTION] The run

#include "soak/SoakConductor.h"
#include "api_e2e/support/ConsoleEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "platform/files/ExclusiveLock.h"
#include "platform/files/FileContents.h"
#include "platform/registry/Registry.h"
#include "platform/shared/NamedMutex.h"
#include "platform/shared/SharedBlock.h"

namespace vxt::test::soak {

namespace {

using test::applyEnvironment;
using test::makeTempDir;

constexpr const char* kProductKey = "Software\\Velmora Technologies\\Voxtrel";
constexpr const char* kMarkerName = "soakMarker";
constexpr const char* kMarkerText = "values beside the ones the library writes stay";
constexpr uint32_t kCanary = 0x5A5AA5A5;
constexpr const char* kDeepValue = "dwSoakDeep";
// The message in quietCheck spells out these 30 seconds, so the two must change together.
constexpr int64_t kReplyTimeoutUs = 30'000'000;
constexpr int64_t kRefreshTimeoutUs = 15'000'000;
// -40 with 16 fractional bits, which is -2621440. compareDevice expects it as gain 0 while the
// getter for the left voice mask is not zero.
constexpr int32_t kMaskedGain = -40 * 65536;

// [SECTION] What the run uses: bursts, the deep key

// Buttons of the bursts: every one but the voice attenuation pair, whose setting carries
// the tagged stream.
const char* const kBurstButtons[] = {
    "echo-down",  "echo-up",      "ctrl-shift-s", "ctrl-shift-g", "ctrl-shift-n", "mute",     "mask-left-voice",
    "pitch-down", "pitch-up",     "pitch-reset",  "ctrl-shift-d", "ctrl-shift-u", "reset",    "reset-event",
    "reset-alt",  "magic-1",      "magic-2",      "magic-3",      "magic-4",      "ctrl-b",   "ctrl-c",
    "ctrl-f",     "ctrl-shift-b", "ctrl-shift-f", "ctrl-p",       "ctrl-s",       "applause", "shriek",
    "laughter",   "boo",          "explosion"};

// Maps the getter's number to the device's number: 0 and 1 stay, 2 becomes 3, 3 becomes 4 and 4
// becomes 2. A number out of range gives a value that is not in the table, so the comparison shows
// a mismatch.
uint32_t magicToDevice(int32_t api) {
  static constexpr uint32_t kToDevice[] = {0, 1, 3, 4, 2};
  return api >= 0 && api < 5 ? kToDevice[api] : 0xFFFFFFFFu;
}

}  // namespace

// The seed is read from the member because the parameter has already been moved from. This needs
// options_ to be declared before random_ in the class.
SoakConductor::SoakConductor(SoakOptions options) : options_(std::move(options)), random_(options_.seed) {}

SoakConductor::~SoakConductor() = default;

// A key 512 levels deep, as deep as a hive may go: every write of the library parses and
// formats it again.
const std::string& deepKey() {
  static const std::string key = [] {
    // The starting path already has two levels, so the loop counts from 3 to reach 512.
    std::string path = "Software\\Soak";
    for (int level = 3; level <= 512; ++level) path += "\\level " + std::to_string(level) + " of the deep key";
    return path;
  }();
  return key;
}

// The per-user hive with one more section, far deeper than any hive may go.
std::string withTooDeepKey(const std::string& text) {
  // The leading newline starts the section on a line of its own even if the text does not end with
  // one.
  std::string section = "\n[HKEY_CURRENT_USER";
  for (int level = 0; level < 20000; ++level) section += "\\d";
  return text + section + "]\n";
}

// [SECTION] Workers and the console

void SoakConductor::violation(const std::string& text) {
  // A violation is counted and printed but does not stop the run; run() turns the count into the
  // exit code.
  ++violations_;
  std::fprintf(stderr, "vxt_soak: VIOLATION: %s\n", text.c_str());
}

// Runs the console program once against this run's root directory. A program that gave no exit
// code yields -1, so callers can treat anything but 0 as failure.
int SoakConductor::console(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> argv{VXT_CONSOLE};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--root");
  argv.push_back(root_.string());
  test::ProgramOutput result = test::runProgram(argv, std::chrono::seconds(20));
  if (out) *out = result.out;
  return result.exitCode.value_or(-1);
}

bool SoakConductor::prepare() {
  runtime_ = makeTempDir("/tmp/vxt-soak-run-XXXXXX");
  root_ = makeTempDir("/tmp/vxt-soak-console-XXXXXX");
  if (runtime_.empty() || root_.empty()) return false;
  ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  std::string env;
  if (console({"env"}, &env) != 0) return false;
  // The environment printed by the console has to be applied to this process before
  // Registry::fromEnvironment is used below.
  applyEnvironment(env);
  test::isolateHives(root_);
  if (console({"start"}) != 0) return false;
  // Set right after the start, so finish() also stops the console when a later step of prepare()
  // fails.
  consoleStarted_ = true;
  platform::Registry registry = platform::Registry::fromEnvironment();
  // A setValue result that tests true means failure, so the chain stops at the first write that
  // fails, and detail is printed as its reason. checkRegistry later expects these three values
  // unchanged.
  std::string detail;
  if (registry.setValue(kProductKey, kMarkerName, platform::RegistryValue::string(kMarkerText), platform::Hive::User,
                        &detail) ||
      registry.setValue(kProductKey, "dwSoakCanary", platform::RegistryValue::dword(kCanary), platform::Hive::User,
                        &detail) ||
      registry.setValue(deepKey(), kDeepValue, platform::RegistryValue::dword(kCanary), platform::Hive::User,
                        &detail)) {
    std::fprintf(stderr, "vxt_soak: cannot seed the user hive: %s\n", detail.c_str());
    return false;
  }
  std::error_code ec;
  mutex_ = platform::NamedMutex::open(api::kMutexName, ec);
  block_ = platform::SharedBlock::open(api::kSectionName, sizeof(api::SharedState), ec);
  // The error codes are not reported; a failed open leaves mutex_ or block_ empty, which makes the
  // preparation fail.
  return mutex_ && block_;
}

// Used after a failed preparation as well as at the end of a run, so each step must cope with
// things that were never set up.
void SoakConductor::finish() {
  if (consoleStarted_ && console({"stop"}) != 0) violation("vxt-console stop failed");
  block_.reset();
  mutex_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  std::filesystem::remove_all(runtime_, ec);
}

void SoakConductor::startWorker(Role role) {
  auto w = std::make_unique<WorkerRecord>();
  // The id is the index in workers_. Records are not removed when a process dies, so the ids
  // stored in windowOwner_ and serialOwner_ can index the vector for the whole run.
  w->id = static_cast<int>(workers_.size());
  w->role = role;
  // Gives each worker its own seed that repeats from run to run: seed 1 and id 3 give 7922.
  // Unsigned arithmetic wraps for large seeds.
  uint32_t seed = options_.seed * 7919u + static_cast<uint32_t>(w->id);
  w->program = std::make_unique<test::ChildProgram>(
      std::vector<std::string>{options_.self, "--worker", std::to_string(w->id), "--role",
                               role == Role::Tagger ? "tagger" : "random", "--seed", std::to_string(seed)});
  // The record is added even if the start failed, which keeps ids and indexes equal.
  if (!w->program->started()) violation("cannot start a worker");
  ++spawned_;
  workers_.push_back(std::move(w));
}

SoakConductor::WorkerRecord* SoakConductor::tagger() {
  for (auto& w : workers_)
    if (w->role == Role::Tagger && w->diedUs == 0) return w.get();
  return nullptr;
}

// SIGKILL at a random moment: a random client process, or the one that owns the device.
void SoakConductor::killWorker(bool owner) {
  std::vector<WorkerRecord*> candidates;
  if (owner) {
    // The shared block names the owner by process serial; serialOwner_ leads from there to the
    // worker that reported it. The tagger is spared even when it owns the device.
    auto it = serialOwner_.find(snapshot().ownerSerial);
    if (it != serialOwner_.end()) {
      WorkerRecord* w = workers_[static_cast<size_t>(it->second)].get();
      if (w->diedUs == 0 && w->role == Role::Random) candidates.push_back(w);
    }
  }
  // Without a known owner to kill, a live random worker is taken instead, and owner is cleared so
  // that the kill is not counted as an owner kill.
  if (candidates.empty()) {
    owner = false;
    for (auto& w : workers_)
      if (w->diedUs == 0 && w->role == Role::Random) candidates.push_back(w.get());
  }
  if (candidates.empty()) return;
  WorkerRecord* victim = candidates[static_cast<size_t>(pick(static_cast<int>(candidates.size())))];
  victim->program->kill();  // reaped: every descriptor and lock of it is gone now
  victim->diedUs = nowUs();
  // Arms the reclaim check: the next "opened" line whose call began after this time makes onLine
  // inspect the block.
  lastDeathUs_ = victim->diedUs;
  // Reads what the victim printed before it died, so that its windows and serials are known when
  // the block is checked.
  pumpWorker(*victim);
  ++kills_;
  if (owner) ++ownerKills_;
  // The replacement keeps the number of running processes constant.
  startWorker(Role::Random);
}

// May be entered again while it runs: an "opened" line can lead to checkBlock, which pumps all
// workers once more.
void SoakConductor::pump() {
  for (size_t i = 0; i < workers_.size(); ++i) pumpWorker(*workers_[i]);
}

void SoakConductor::pumpWorker(WorkerRecord& w) {
  while (auto line = w.program->readLine(std::chrono::milliseconds(0))) onLine(w, *line);
}

void SoakConductor::onLine(WorkerRecord& w, const std::string& line) {
  std::istringstream in(line);
  std::string kind;
  in >> kind;
  if (kind == "win") {
    uint32_t window = 0;
    in >> window;
    // Entries stay after the worker's death, so a slot left behind can still be traced to the
    // process that made the window.
    windowOwner_[window] = w.id;
  } else if (kind == "opened") {
    uint32_t index = 0, window = 0, serial = 0;
    int64_t t0 = 0, t1 = 0;
    in >> index >> window >> serial >> t0 >> t1;
    if (serial == 0)
      violation("worker " + std::to_string(w.id) + ": its new slot " + std::to_string(index) +
                " has no process serial");
    w.serials.insert(serial);
    serialOwner_[serial] = w.id;
    // t0 and t1 enclose the open call. checkTagStream needs both, because the registration took
    // effect somewhere between them.
    sessions_[window] = Session{w.id, t0, t1};
    // The first registration after a death: the dead process's slots must be gone now.
    if (lastDeathUs_ > lastReclaimCheckedUs_ && t0 > lastDeathUs_) {
      // Recorded before the check, because checkBlock pumps and another "opened" line handled
      // inside it would otherwise start the same check again.
      lastReclaimCheckedUs_ = lastDeathUs_;
      checkBlock(t0, false);
    }
  } else if (kind == "closed") {
    uint32_t index = 0, window = 0;
    int64_t t0 = 0, t1 = 0, tags = 0;
    in >> index >> window >> t0 >> t1 >> tags;
    auto it = sessions_.find(window);
    if (it != sessions_.end()) {
      // The open times come from the stored session, the close times and the tag count from this
      // line. Sessions of the tagger are dropped without a check.
      if (w.role == Role::Random) closed_.push_back({w.id, index, it->second.openT0, it->second.openT1, t0, t1, tags});
      sessions_.erase(it);
    }
  } else if (kind == "tag") {
    uint32_t seq = 0;
    int64_t t0 = 0, t1 = 0;
    std::string result;
    in >> seq >> t0 >> t1 >> result;
    // Tags are kept in the order of their reports, which checkTagStream relies on; the result
    // 00000000 means that the call succeeded.
    tags_.push_back({t0, t1, result == "00000000"});
  } else if (kind == "stats") {
    in >> w.ops >> w.notes >> w.maxSettingUs >> w.maxSessionUs;
  } else if (kind == "violation") {
    // Skips the word "violation" and the space after it, 10 characters.
    violation(line.substr(10));
  } else if (kind == "paused" || kind == "getters" || kind == "mic") {
    // Answers to commands are queued for awaitReply, which may be waiting for a different worker
    // at this moment.
    w.replies.push_back(line);
  } else {
    // Any other output counts as a violation, so a new kind of worker line needs its own branch
    // above.
    violation("worker " + std::to_string(w.id) + " printed: " + line);
  }
}

// Takes the first queued reply that begins with the prefix and leaves the others in the queue. The
// queue is searched before the deadline is tested, so a reply that arrives at the last moment
// still counts.
std::optional<std::string> SoakConductor::awaitReply(WorkerRecord& w, const std::string& prefix, int64_t timeoutUs) {
  int64_t deadline = nowUs() + timeoutUs;
  for (;;) {
    pumpWorker(w);
    for (auto it = w.replies.begin(); it != w.replies.end(); ++it) {
      if (it->rfind(prefix, 0) == 0) {
        std::string reply = *it;
        w.replies.erase(it);
        return reply;
      }
    }
    if (nowUs() > deadline) return std::nullopt;
    // idle() pumps all workers, so their output is still handled while one of them is being waited
    // for.
    idle(2000);
  }
}

// Pumps once and then sleeps for the full time, so lines that arrive during a long sleep wait for
// the next pump.
void SoakConductor::idle(int64_t us) {
  pump();
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

// [SECTION] Checks: the block, the registry, the tagged stream, the device

api::SharedState SoakConductor::snapshot() {
  // The copy is made under the shared mutex, so its fields belong together. On a timeout the
  // zeroed copy is returned, which reads as no clients, no owner and no device.
  api::SharedState copy{};
  platform::NamedMutexGuard guard(*mutex_, std::chrono::milliseconds(5000));
  if (!guard.owns()) {
    violation("the conductor waited 5 s for the shared mutex");
    return copy;
  }
  std::memcpy(&copy, block_->data(), sizeof copy);
  return copy;
}

// No slot of a process that died before `reclaimChanceUs` and, once the next VXT_Open had
// its chance to reclaim, an owner that lives (or none).
void SoakConductor::checkBlock(int64_t reclaimChanceUs, bool quiet) {
  // With quiet set, the workers are paused and stricter rules apply. During the run a slot may
  // already carry a serial whose "opened" line has not been printed, so an unknown serial proves
  // nothing then.
  ++reclaimChecks_;
  api::SharedState b = snapshot();
  pump();  // every window in the snapshot was announced before it was registered
  bool anyClient = false;
  for (int k = 0; k < api::kClientSlots; ++k) {
    if (b.clientWindow[k] == 0) continue;
    anyClient = true;
    auto owner = windowOwner_.find(b.clientWindow[k]);
    if (owner == windowOwner_.end()) {
      violation("slot " + std::to_string(k + 1) + " holds window " + std::to_string(b.clientWindow[k]) +
                " that no client made");
      continue;
    }
    const WorkerRecord& w = *workers_[static_cast<size_t>(owner->second)];
    // Only deaths before the reclaim chance count. A worker killed at 5,000,000 us whose window is
    // still there for an open that began at 5,200,000 us is reported as killed 200 ms before.
    if (w.diedUs != 0 && w.diedUs < reclaimChanceUs) {
      violation("slot " + std::to_string(k + 1) + " still holds window " + std::to_string(b.clientWindow[k]) +
                " of worker " + std::to_string(w.id) + ", killed " +
                std::to_string((reclaimChanceUs - w.diedUs) / 1000) + " ms before a VXT_Open");
    }
    uint32_t serial = b.clientProcessSerial[k];
    if (serial != 0 && w.diedUs == 0 && !w.serials.count(serial) && quiet)
      violation("slot " + std::to_string(k + 1) + " carries serial " + std::to_string(serial) + ", not its process's");
  }
  if (b.ownerSerial != 0) {
    // A serial that a worker reported must not belong to one that died before the reclaim chance;
    // a serial no worker reported is a violation only in the quiet state.
    auto it = serialOwner_.find(b.ownerSerial);
    if (it != serialOwner_.end()) {
      const WorkerRecord& w = *workers_[static_cast<size_t>(it->second)];
      if (w.diedUs != 0 && w.diedUs < reclaimChanceUs)
        violation("the owner is serial " + std::to_string(b.ownerSerial) + " of worker " + std::to_string(w.id) +
                  ", killed before a VXT_Open");
    } else if (quiet) {
      violation("the owner is serial " + std::to_string(b.ownerSerial) + ", which no live process has");
    }
  } else if (quiet && anyClient) {
    violation("clients are registered but no process owns the device");
  }
}

// The hive is always whole: it parses, keeps the values the library never writes, and
// holds the microphone wish as a DWORD 0 or 1.
void SoakConductor::checkRegistry() {
  if (swappedOutHive_) return;  // the too-deep hive is in place: nobody can read it
  ++registryChecks_;
  platform::Registry registry = platform::Registry::fromEnvironment();
  std::string detail;
  platform::RegistryHive hive(platform::Hive::User);
  // A result that tests true means the load failed. The lookups below would then only repeat the
  // same trouble, so the check ends here.
  if (auto ec = registry.load(platform::Hive::User, hive, &detail)) {
    violation("the user hive cannot be read: " + detail);
    return;
  }
  auto marker = registry.lookupString(kProductKey, kMarkerName);
  if (marker != kMarkerText) violation("the user hive lost the value " + std::string(kMarkerName));
  // A missing value compares unequal just like a changed one, so both are reported as lost.
  if (registry.lookupDword(kProductKey, "dwSoakCanary") != kCanary) violation("the user hive lost dwSoakCanary");
  if (registry.lookupDword(deepKey(), kDeepValue) != kCanary) violation("the user hive lost its deep key");
  platform::RegistryValue mic = platform::RegistryValue::dword(0);
  // A read that fails is let pass; a value that could be read must have the right type and range.
  if (!registry.read(kProductKey, "dwEnableMicEffect", platform::Hive::User, mic) &&
      (mic.type() != platform::RegistryType::Dword || mic.number() > 1))
    violation("dwEnableMicEffect is not a DWORD 0 or 1");
}

// Every client that closed normally got each tagged notification whose call lay wholly
// inside its registration, and none from calls wholly outside it.
void SoakConductor::checkTagStream(bool final) {
  // Start of the latest tagged call reported so far. A session that closed before it can be
  // judged, as later calls of the tagger begin later still; the others wait, unless this is the
  // final check.
  int64_t reportedUntil = tags_.empty() ? 0 : tags_.back().t0;
  // Moves the sessions that must wait to the front; the rest are judged below and then erased.
  auto pending = std::partition(closed_.begin(), closed_.end(),
                                [&](const ClosedSession& c) { return !final && c.closeT1 >= reportedUntil; });
  for (auto it = pending; it != closed_.end(); ++it) {
    // Lower and upper bound for the count. For a session opened at 100 to 110 and closed at 200 to
    // 210, a call at 120 to 130 must arrive, one at 105 to 115 may arrive, and one at 300 must
    // not.
    int64_t must = 0, may = 0;
    for (const Tag& t : tags_) {
      // Calls that failed raise neither bound.
      if (!t.ok) continue;
      if (t.t0 >= it->openT1 && t.t1 <= it->closeT0) ++must;
      if (t.t1 >= it->openT0 && t.t0 <= it->closeT1) ++may;
    }
    ++tagSessions_;
    tagNotes_ += it->tags;
    if (it->tags < must || it->tags > may)
      violation("worker " + std::to_string(it->worker) + " client " + std::to_string(it->index) + " received " +
                std::to_string(it->tags) + " tagged notifications, expected " + std::to_string(must) + " to " +
                std::to_string(may));
  }
  closed_.erase(pending, closed_.end());
  // Calls older than every open session can no longer matter.
  int64_t oldest = INT64_MAX;
  for (auto& [window, s] : sessions_) oldest = std::min(oldest, s.openT0);
  for (const ClosedSession& c : closed_) oldest = std::min(oldest, c.openT0);
  // Cuts off the front of the list up to the first call that ended at or after the oldest open
  // time. With no session open or waiting, oldest stays INT64_MAX and the whole list goes.
  tags_.erase(tags_.begin(), std::find_if(tags_.begin(), tags_.end(), [&](const Tag& t) { return t.t1 >= oldest; }));
}

// Looks at the block at least once, even with a timeout of zero. Waiting for the plug needs both
// present and ready, waiting for the unplug just present at 0.
bool SoakConductor::waitForBlock(bool ready, int64_t timeoutUs) {
  int64_t deadline = nowUs() + timeoutUs;
  for (;;) {
    api::SharedState b = snapshot();
    if (ready ? (b.present == 1 && b.ready == 1) : b.present == 0) return true;
    if (nowUs() > deadline) return false;
    idle(10'000);
  }
}

// After a refresh the block holds what the device holds.
void SoakConductor::compareDevice(const std::vector<int32_t>& g) {
  // Compares by position in the getters reply, so the order of the tagger's numbers must match the
  // indexes used here. The caller has checked that there are 11 of them.
  std::string out;
  if (console({"state", "--json"}, &out) != 0) {
    violation("vxt-console state failed");
    return;
  }
  QJsonObject fx = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()["effects"].toObject();
  // Goes through uint32_t, so that a bit pattern compares equal whether it was printed signed or
  // unsigned: -1 becomes 4294967295. Signed amounts are cast back to int32_t in the table.
  auto item = [&](const char* group, int i) {
    return static_cast<int64_t>(static_cast<uint32_t>(fx[group].toArray()[i].toInteger()));
  };
  auto gain = [&](int i) { return static_cast<int32_t>(fx["gains"].toArray()[i].toInteger()); };
  struct Pair {
    const char* what;
    int64_t device, api;
  };
  // Getter values are brought into the device's form first: an echo of 2 is compared as 131072,
  // with 16 fractional bits, and magic voice goes through magicToDevice.
  const Pair pairs[] = {
      {"karaoke effect (16/0)", item("group16", 0), g[0]},
      {"pitch shift (16/1)", item("group16", 1), g[5]},
      {"pitch shift amount (16/2)", static_cast<int32_t>(item("group16", 2)), g[6]},
      {"voice attenuation (16/3)", item("group16", 3), g[7]},
      {"voice attenuation amount (16/4)", item("group16", 4), g[8]},
      {"microphone effect type (24/1)", item("group24", 1), g[2]},
      {"echo/reverb (24/3)", static_cast<int32_t>(item("group24", 3)), int64_t(g[3]) * 65536},
      {"magic voice (24/4)", item("group24", 4), magicToDevice(g[4])},
      {"mask left voice (gain 0)", gain(0), g[9] ? kMaskedGain : 0},
  };
  for (const Pair& p : pairs) {
    if (p.device != p.api)
      violation(std::string("after a refresh the device's ") + p.what + " is " + std::to_string(p.device) +
                " but the getter says " + std::to_string(p.api));
  }
  // With the karaoke effect on, the refresh takes the wish from item 2.
  if (g[0] == 1 && item("group24", 2) != g[1])
    violation("after a refresh microphone item 24/2 is " + std::to_string(item("group24", 2)) +
              " but the getter says " + std::to_string(g[1]));
  // Items 0 and 5 differing from item 2 is counted for the summary and is not a violation.
  if (g[0] == 1 && (item("group24", 0) != item("group24", 2) || item("group24", 5) != item("group24", 2)))
    ++tornMicItems_;
}

// Everyone stops; the block, the device and the registry are compared while nothing moves.
void SoakConductor::quietCheck() {
  ++quietChecks_;
  // Ends a running fault at once, since the registry lookups and the setter test below need the
  // real hive with its lock free.
  endRegistryFaults(true);
  // The wait for a HID reader below needs the device plugged in; the main loop may have left it
  // unplugged.
  if (!plugged_) {
    if (console({"plug"}) != 0) violation("vxt-console plug failed");
    plugged_ = true;
    ++plugCycles_;
  }
  // Taken before the pause is sent, so checkBlock expects the slots of workers killed earlier than
  // this to be gone.
  int64_t pausedAt = nowUs();
  // All workers are told to pause before any reply is awaited, so they come to rest side by side
  // and not one after the other.
  for (auto& w : workers_)
    if (w->diedUs == 0) w->program->writeLine("pause");
  for (auto& w : workers_) {
    if (w->diedUs == 0 && !awaitReply(*w, "paused", kReplyTimeoutUs))
      violation("worker " + std::to_string(w->id) + " did not pause within 30 s: it hangs or ended by itself");
  }
  checkBlock(pausedAt, true);

  // The device is with a live owner: exactly one program reads the HID node.
  int64_t deadline = nowUs() + kRefreshTimeoutUs;
  for (;;) {
    std::string out;
    console({"state", "--json"}, &out);
    if (QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()["hidReaders"].toInt() == 1) break;
    if (nowUs() > deadline) {
      violation("no process has taken the device (owner serial " + std::to_string(snapshot().ownerSerial) + ")");
      break;
    }
    idle(20'000);
  }

  // A refresh: the block is read back from the device.
  if (console({"unplug"}) != 0 || !waitForBlock(false, kRefreshTimeoutUs)) violation("the unplug was not seen");
  if (console({"plug"}) != 0 || !waitForBlock(true, kRefreshTimeoutUs)) violation("no refresh after the plug");
  ++plugCycles_;
  WorkerRecord* t = tagger();
  if (!t) {
    violation("the tagger is gone");
  } else if (t->program->writeLine("check"); auto reply = awaitReply(*t, "getters", kReplyTimeoutUs)) {
    // Skips "getters" and the space after it, 8 characters.
    std::istringstream in(reply->substr(8));
    std::vector<int32_t> getters;
    for (int32_t v; in >> v;) getters.push_back(v);
    // The reply must hold 11 numbers, and -1000 among them is taken as a failed getter.
    if (getters.size() != 11 || std::count(getters.begin(), getters.end(), -1000))
      violation("getters failed after the refresh: " + *reply);
    else
      compareDevice(getters);
    // The microphone wish through the setter reaches the block, the device and the registry.
    int wish = micPhase_++ % 2;
    t->program->writeLine("mic " + std::to_string(wish));
    auto mic = awaitReply(*t, "mic", kReplyTimeoutUs);
    if (mic != "mic 00000000") violation("VXT_EnableMicEffect answered: " + mic.value_or("nothing"));
    std::optional<uint32_t> stored =
        platform::Registry::fromEnvironment().lookupDword(kProductKey, "dwEnableMicEffect");
    if (stored != static_cast<uint32_t>(wish))
      violation("dwEnableMicEffect is " + (stored ? std::to_string(*stored) : std::string("missing")) + " after " +
                "VXT_EnableMicEffect(" + std::to_string(wish) + ")");
    std::string out;
    console({"state", "--json"}, &out);
    QJsonObject fx = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()["effects"].toObject();
    // The registry must hold the wish in any case, but the device items follow it only while the
    // karaoke effect is on. With getter 0 at another value than 1, a wish of 1 still has to leave
    // the items at 0.
    int64_t expected = getters.size() == 11 && getters[0] == 1 ? wish : 0;
    // After the setter all three items must agree, whereas compareDevice holds just item 2 against
    // the getter after a refresh.
    for (int i : {0, 2, 5}) {
      if (fx["group24"].toArray()[i].toInteger() != expected)
        violation("microphone item 24/" + std::to_string(i) + " is " +
                  std::to_string(fx["group24"].toArray()[i].toInteger()) + ", expected " + std::to_string(expected));
    }
  }
  checkRegistry();
  // The paused workers are resumed after this, so the registry and the tag stream are examined
  // while no worker is making calls.
  checkTagStream(false);
  for (auto& w : workers_)
    if (w->diedUs == 0) w->program->writeLine("resume");
}

// [SECTION] Faults and button bursts

void SoakConductor::startRegistryFault() {
  const std::filesystem::path hive = platform::Registry::fromEnvironment().hivePath(platform::Hive::User);
  const std::filesystem::path lock = hive.string() + ".lock";
  // The fault lasts from 300 ms to just under 3 s; endRegistryFaults ends it once this time has
  // passed.
  registryFaultEndsUs_ = nowUs() + 300'000 + pick(2700) * 1000;
  // One of two faults: the hive's lock is held so that writers have to wait, or the hive is
  // replaced by one nobody can read.
  if (pick(2) == 0) {
    heldHiveLock_.reset(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // LOCK_NB keeps the conductor from blocking. The lock belongs to the open descriptor, so
    // closing that descriptor in endRegistryFaults releases it.
    if (heldHiveLock_ && ::flock(heldHiveLock_.get(), LOCK_EX | LOCK_NB) == 0)
      ++hiveLockHolds_;
    else
      heldHiveLock_.reset();  // a writer has it now; another time
    return;
  }
  std::error_code ec;
  // Reading and replacing happen under one lock, so no write that respects the lock can fall
  // between them and be lost.
  platform::UniqueFd locked = platform::lockExclusive(lock, std::chrono::seconds(5), ec);
  std::string text;
  if (!locked || (ec = platform::readFileLimited(hive, 16 << 20, text)) ||
      (ec = platform::replaceFileAtomically(hive, withTooDeepKey(text), 0600))) {
    violation("cannot swap in the too-deep hive: " + ec.message());
    return;
  }
  // Set only after the swap succeeded. Besides keeping the text to restore, it tells checkRegistry
  // to hold off and run() not to start another fault.
  swappedOutHive_ = std::move(text);
  ++deepHiveSwaps_;
}

// With now set, a fault ends before its time is up. Calling it with no fault active does nothing.
void SoakConductor::endRegistryFaults(bool now) {
  if (!now && nowUs() < registryFaultEndsUs_) return;
  heldHiveLock_.reset();
  if (!swappedOutHive_) return;
  const std::filesystem::path hive = platform::Registry::fromEnvironment().hivePath(platform::Hive::User);
  std::error_code ec;
  platform::UniqueFd locked = platform::lockExclusive(hive.string() + ".lock", std::chrono::seconds(5), ec);
  // Puts back the saved text, which discards whatever was written to the hive file since the swap.
  if (!locked || (ec = platform::replaceFileAtomically(hive, *swappedOutHive_, 0600)))
    violation("cannot put the user hive back: " + ec.message());
  // Cleared even if the restore failed, so checkRegistry starts looking again and reports what it
  // finds.
  swappedOutHive_.reset();
}

void SoakConductor::pressBurst() {
  // 3 to 12 actions. About one in 15 holds and releases A or B, the others press a button from the
  // list.
  int count = 3 + pick(10);
  for (int i = 0; i < count; ++i) {
    if (pick(15) == 0) {
      console({"hold", pick(2) ? "A" : "B"});
      console({"release"});
    } else {
      console({"press", kBurstButtons[pick(std::size(kBurstButtons))]});
    }
    ++presses_;
    // Each console call runs a program to its end, so worker output is collected after each action
    // to keep it from piling up.
    pump();
  }
}

// [SECTION] The run

int SoakConductor::run() {
  if (!prepare()) {
    std::fprintf(stderr, "vxt_soak: cannot start the virtual console in %s\n", root_.c_str());
    finish();
    return 2;
  }
  // The tagger comes last, so that the first owner is a process that may be killed.
  for (int i = 0; i < options_.processes - 1; ++i) startWorker(Role::Random);
  // Gives the random workers 300 ms to register and take the device before the tagger opens.
  idle(300'000);
  startWorker(Role::Tagger);

  const int64_t start = nowUs();
  const int64_t end = start + int64_t(options_.seconds) * 1'000'000;
  // Each action has its own next time. After an action it is set from a fresh clock reading, so a
  // slow console call or quiet check does not cause a burst of overdue actions.
  int64_t nextBurst = start + 500'000, nextKill = start + 1'000'000, nextPlugChange = start + 2'000'000;
  int64_t nextRegistry = start, nextQuiet = start + int64_t(options_.quietEverySeconds) * 1'000'000;
  int64_t nextRegistryFault = start + 1'500'000;
  while (nowUs() < end) {
    int64_t now = nowUs();
    if (now >= nextBurst && plugged_) {
      pressBurst();
      nextBurst = nowUs() + 300'000 + pick(900) * 1000;
    }
    if (now >= nextKill) {
      killWorker(pick(2) == 0);
      nextKill = nowUs() + 500'000 + pick(1500) * 1000;
    }
    if (now >= nextPlugChange) {
      if (console({plugged_ ? "unplug" : "plug"}) != 0) violation("vxt-console plug/unplug failed");
      // A cycle is counted when the device is plugged back in, while plugged_ still has the old
      // state.
      if (!plugged_) ++plugCycles_;
      plugged_ = !plugged_;
      // Stays plugged for 1.5 to 4 s but unplugged for less than 0.8 s, so most of the run has a
      // device to work with.
      nextPlugChange = nowUs() + (plugged_ ? 1'500'000 + pick(2500) * 1000 : 100'000 + pick(700) * 1000);
    }
    endRegistryFaults(false);
    // One registry fault at a time. Faults that are due have been ended just above, so a new one
    // can follow in the same round.
    if (now >= nextRegistryFault && !heldHiveLock_ && !swappedOutHive_) {
      startRegistryFault();
      nextRegistryFault = nowUs() + 1'000'000 + pick(3000) * 1000;
    }
    if (now >= nextRegistry) {
      checkRegistry();
      nextRegistry = nowUs() + 250'000;
    }
    if (now >= nextQuiet) {
      quietCheck();
      nextQuiet = nowUs() + int64_t(options_.quietEverySeconds) * 1'000'000;
    }
    checkTagStream(false);
    idle(2000);
  }
  // Its closing "resume" also matters here, because paused workers have to run again before they
  // are told to stop.
  quietCheck();
  endRegistryFaults(true);

  // The clients close and their processes end by themselves; the tagger goes last.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& w : workers_) {
      if (w->diedUs != 0 || (w->role == Role::Tagger) != (pass == 1)) continue;
      w->program->writeLine("stop");
    }
    for (auto& w : workers_) {
      if (w->diedUs != 0 || (w->role == Role::Tagger) != (pass == 1)) continue;
      int64_t deadline = nowUs() + kReplyTimeoutUs;
      std::optional<int> code;
      while (!(code = w->program->wait(std::chrono::milliseconds(0))) && nowUs() < deadline) idle(5000);
      // Collects lines printed just before the process ended, such as the last "closed" and
      // "stats", which the final checks and totals use.
      pumpWorker(*w);
      // An empty code also differs from 0, so a worker that ran into the deadline is reported like
      // one that ended with an error.
      if (code != 0) violation("worker " + std::to_string(w->id) + " did not end by itself with 0");
      w->exited = true;
    }
  }
  // No more tagged calls can come, so the sessions still waiting for later ones are judged now.
  checkTagStream(true);
  // With all workers stopped, the block must have no client window and no owner left; snapshot()
  // needs the mutex, so this has to come before finish().
  api::SharedState b = snapshot();
  for (int k = 0; k < api::kClientSlots; ++k)
    if (b.clientWindow[k] != 0)
      violation("slot " + std::to_string(k + 1) + " is still taken after every process closed");
  if (b.ownerSerial != 0) violation("the device still has an owner after every process closed");
  checkRegistry();
  // Called before the summary, so that a failing console stop still enters the violation count and
  // the exit code.
  finish();

  int64_t ops = 0, notes = 0, maxSettingUs = 0, maxSessionUs = 0;
  for (auto& w : workers_) {
    // A "stats" line overwrites the worker's earlier figures, so a killed worker adds what it last
    // reported.
    ops += w->ops;
    notes += w->notes;
    maxSettingUs = std::max(maxSettingUs, w->maxSettingUs);
    maxSessionUs = std::max(maxSessionUs, w->maxSessionUs);
  }
  std::printf(
      "vxt_soak: %d s, processes %d (started %lld), operations %lld, kills %lld (owner %lld), plug cycles %lld, "
      "button presses %lld, notifications %lld (tagged %lld over %lld closed clients), reclaim checks %lld, "
      "quiet checks %lld, registry checks %lld, hive lock holds %lld, deep hive swaps %lld, "
      "torn mic items after refresh %lld, longest setting call %lld ms, "
      "longest open/close %lld ms, violations %lld\n",
      options_.seconds, options_.processes, (long long)spawned_, (long long)ops, (long long)kills_,
      (long long)ownerKills_, (long long)plugCycles_, (long long)presses_, (long long)notes, (long long)tagNotes_,
      (long long)tagSessions_, (long long)reclaimChecks_, (long long)quietChecks_, (long long)registryChecks_,
      (long long)hiveLockHolds_, (long long)deepHiveSwaps_, (long long)tornMicItems_, (long long)(maxSettingUs / 1000),
      (long long)(maxSessionUs / 1000), (long long)violations_);
  // 0 means no violation and 1 at least one; 2 is returned above when the console could not be
  // started.
  return violations_ == 0 ? 0 : 1;
}

}  // namespace vxt::test::soak
