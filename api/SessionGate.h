#pragma once
#include <atomic>
#include <shared_mutex>
#include <thread>

namespace vxt::api {

// Serialises VXT_Open and VXT_Close within a process and keeps every other call that
// uses the process's state out of them: a change is exclusive and may be taken again by
// the thread that holds it (a failing open closes its client, a fork from inside a change
// holds it across the fork); a use is shared.
class SessionGate {
 public:
  void change();
  void endChange();
  void use();
  void endUse();
  bool changingHere() const { return owner_.load() == std::this_thread::get_id(); }

 private:
  std::shared_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // written by the owner only
};

// Holds the gate for a scope: exclusively (a change of sessions) or shared (a use).
class GateHold {
 public:
  GateHold(SessionGate& gate, bool change) : gate_(gate), change_(change) { change_ ? gate_.change() : gate_.use(); }
  ~GateHold() { change_ ? gate_.endChange() : gate_.endUse(); }
  GateHold(const GateHold&) = delete;
  GateHold& operator=(const GateHold&) = delete;

 private:
  SessionGate& gate_;
  bool change_;
};

}  // namespace vxt::api
