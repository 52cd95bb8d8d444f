#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vxt::api {

// Serialises VXT_Open and VXT_Close within a process and keeps every other call that
// uses the process's state out of them: a change is exclusive and may be taken again by
// the thread that holds it (a failing open closes its client, a fork from inside a change
// holds it across the fork); a use is shared.
//
// Phase-fair, so that no thread waits on the others' luck: a change waits for the uses
// already in and for the changes asked for before it; a use that comes while a change
// waits or runs goes in, with every use waiting beside it, as soon as that one change
// ends. Busy getters can therefore not hold off a fork or a close, nor a stream of opens
// and closes the getters.
class SessionGate {
 public:
  void change();
  void endChange();
  void use();
  void endUse();
  bool changingHere() const { return owner_.load() == std::this_thread::get_id(); }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  int using_ = 0;             // uses in; mutex_
  int waitingUses_ = 0;       // uses waiting for the current change to end; mutex_
  uint64_t usePhase_ = 0;     // counts the ends of changes that let waiting uses in; mutex_
  uint64_t ticketsOut_ = 0;   // changes asked for; mutex_
  uint64_t ticketsDone_ = 0;  // changes ended; mutex_
  bool changing_ = false;     // mutex_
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
