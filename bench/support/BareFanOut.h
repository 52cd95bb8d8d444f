#pragma once
#include <sys/types.h>

#include <vector>

namespace vxt::bench {

// The floor of a notification fan-out: one 28-byte record to each of a set of connected
// SOCK_SEQPACKET sockets spread over processes, each process draining its own in a poll
// loop, with nothing of the API or the message windows in between. The sockets are laid
// out like the API benchmark's clients: `others` of them over `processes` child processes,
// in the order the fan-out visits them, then `own` received by this process.
class BareFanOut {
 public:
  // With `withSender`, the first child also runs a sender thread that fans one record out
  // to every socket (this process's last) each time trigger() is called. sendToOthers()
  // sends `batch` records in each packet.
  BareFanOut(int processes, int others, int own, bool withSender, int batch = 1);
  ~BareFanOut();
  BareFanOut(const BareFanOut&) = delete;
  BareFanOut& operator=(const BareFanOut&) = delete;

  // Fans one record out from this process to the children's sockets.
  void sendToOthers();
  // Asks the first child's sender for one fan-out.
  void trigger();
  // Waits at most timeoutMs for a record on this process's last socket; false on time-out.
  bool awaitOwn(int timeoutMs);

 private:
  int batch_;
  std::vector<int> sendEnds_;  // in fan-out order; the children's first
  std::vector<int> ownEnds_;
  int triggerEnd_ = -1;
  std::vector<pid_t> pids_;
  std::vector<int> opened_;  // every descriptor made here, closed once the children ended
};

}  // namespace vxt::bench
