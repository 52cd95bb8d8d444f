#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "api/SharedState.h"
#include "api_e2e/support/ChildProgram.h"
#include "platform/core/UniqueFd.h"
#include "soak/SoakProtocol.h"

namespace vxt::platform {
class NamedMutex;
class SharedBlock;
}  // namespace vxt::platform

namespace vxt::test::soak {

struct SoakOptions {
  int seconds = 20;
  int processes = 8;
  uint32_t seed = 1;
  int quietEverySeconds = 5;
  std::string self;  // this program, started again as each worker
};

// Runs the soak: starts the virtual console and the client processes, presses buttons,
// plugs and unplugs, kills and replaces processes, checks the invariants throughout and
// prints the summary. Returns the process exit code (0: no violation).
class SoakConductor {
 public:
  explicit SoakConductor(SoakOptions options);
  ~SoakConductor();
  int run();

 private:
  struct WorkerRecord {
    int id = 0;
    Role role = Role::Random;
    std::unique_ptr<test::ChildProgram> program;
    int64_t diedUs = 0;  // 0 while alive
    std::set<uint32_t> serials;
    std::vector<std::string> replies;
    int64_t ops = 0, notes = 0, maxSettingUs = 0, maxSessionUs = 0;
    bool exited = false;
  };
  struct Session {
    int worker;
    int64_t openT0, openT1;
  };
  struct ClosedSession {
    int worker;
    uint32_t index;
    int64_t openT0, openT1, closeT0, closeT1, tags;
  };
  struct Tag {
    int64_t t0, t1;
    bool ok;
  };

  bool prepare();
  void finish();
  int console(const std::vector<std::string>& args, std::string* out = nullptr);
  void startWorker(Role role);
  void killWorker(bool owner);
  void pump();
  void pumpWorker(WorkerRecord& w);
  void onLine(WorkerRecord& w, const std::string& line);
  std::optional<std::string> awaitReply(WorkerRecord& w, const std::string& prefix, int64_t timeoutUs);
  void idle(int64_t us);

  api::SharedState snapshot();
  void checkBlock(int64_t reclaimChanceUs, bool quiet);
  void checkRegistry();
  void checkTagStream(bool final);
  void quietCheck();
  bool waitForBlock(bool ready, int64_t timeoutUs);
  void compareDevice(const std::vector<int32_t>& getters);
  void pressBurst();
  // Registry faults: another process holds the per-user hive's lock for up to 3 s, or
  // the hive is swapped for one with a key 20000 levels deep (which no writer may
  // overwrite) and put back; ended in time or before a quiet check.
  void startRegistryFault();
  void endRegistryFaults(bool now);
  void violation(const std::string& text);
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  WorkerRecord* tagger();

  SoakOptions options_;
  std::mt19937 random_;
  std::filesystem::path runtime_, root_;
  bool consoleStarted_ = false;
  bool plugged_ = true;
  std::unique_ptr<platform::NamedMutex> mutex_;
  std::unique_ptr<platform::SharedBlock> block_;
  std::vector<std::unique_ptr<WorkerRecord>> workers_;
  std::map<uint32_t, int> windowOwner_, serialOwner_;
  std::map<uint32_t, Session> sessions_;  // by window
  std::vector<ClosedSession> closed_;
  std::vector<Tag> tags_;
  int64_t lastDeathUs_ = 0, lastReclaimCheckedUs_ = 0;
  int micPhase_ = 0;
  platform::UniqueFd heldHiveLock_;
  std::optional<std::string> swappedOutHive_;
  int64_t registryFaultEndsUs_ = 0;

  int64_t violations_ = 0, kills_ = 0, ownerKills_ = 0, plugCycles_ = 0, presses_ = 0, spawned_ = 0;
  int64_t reclaimChecks_ = 0, quietChecks_ = 0, registryChecks_ = 0, tagSessions_ = 0, tagNotes_ = 0;
  int64_t tornMicItems_ = 0, hiveLockHolds_ = 0, deepHiveSwaps_ = 0;
};

}  // namespace vxt::test::soak
