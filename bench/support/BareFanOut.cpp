/*
 * Forks children that drain socket pairs, and sends small records to those sockets either from
 * this process or from a thread in the first child. The constructor makes every socket pair before
 * the first fork, so the children inherit the descriptors they need, and it waits for each child's
 * ready byte before it goes on. sendToOthers() reaches the children's sockets alone; trigger()
 * starts a fan-out that ends at this process's own sockets, where awaitOwn() sees it arrive.
 */
#include "bench/support/BareFanOut.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace vxt::bench {
namespace {

constexpr size_t kRecordSize = 28;    // the size of a message window record
constexpr int kSendBuffer = 4 << 20;  // as the message windows' connections ask for
constexpr int kMaxBatch = 64;

struct Pair {
  int send = -1;
  int receive = -1;
};

Pair makePair(std::vector<int>& opened) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
  opened.insert(opened.end(), {fds[0], fds[1]});
  int size = kSendBuffer;
  // The forced option may exceed the system's limit but needs privilege; without it the plain
  // option takes what the limit allows.
  if (::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size) != 0)
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  return {fds[0], fds[1]};
}

// `records` records in one packet, as a batch for one process's windows.
void sendOne(int fd, int records = 1) {
  // A packet is dropped when the socket's buffer is full, since the send neither waits nor is
  // checked. The buffer holds kMaxBatch records, so `records` must not exceed that.
  char batch[kRecordSize * kMaxBatch] = {1};
  (void)!::send(fd, batch, kRecordSize * size_t(records), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void fanOut(const std::vector<int>& targets, int records = 1) {
  for (int fd : targets) sendOne(fd, records);
}

// A child: drains `receives` until its control pipe closes; with a trigger, a second
// thread fans out to `targets` once per trigger record, as the API's input thread does.
[[noreturn]] void runChild(const std::vector<int>& receives, int trigger, const std::vector<int>& targets,
                           int control) {
  if (trigger >= 0) {
    std::thread([=] {
      char record[kRecordSize];
      while (::recv(trigger, record, sizeof record, 0) > 0) fanOut(targets);
    }).detach();
  }
  char ready = 1;
  (void)!::write(control, &ready, 1);
  std::vector<pollfd> fds;
  for (int fd : receives) fds.push_back({fd, POLLIN, 0});
  fds.push_back({control, POLLIN, 0});
  char record[kRecordSize * kMaxBatch];
  for (;;) {
    ::poll(fds.data(), fds.size(), -1);
    // The control descriptor is a pipe's write end, so an event here is the error that poll
    // reports once no reader is left.
    if (fds.back().revents) break;
    for (size_t i = 0; i + 1 < fds.size(); ++i)
      if (fds[i].revents & POLLIN)
        while (::recv(fds[i].fd, record, sizeof record, MSG_DONTWAIT) > 0) {
        }
  }
  ::_exit(0);
}

}  // namespace

BareFanOut::BareFanOut(int processes, int others, int own, bool withSender, int batch)
    : batch_(std::clamp(batch, 1, kMaxBatch)) {
  // 200 sockets over 4 processes give each child 50; processes must be at least 1.
  const int perProcess = std::max(1, others / processes);
  std::vector<std::vector<int>> receives;
  for (int left = others; left > 0; left -= perProcess) {
    receives.emplace_back();
    for (int i = 0; i < std::min(perProcess, left); ++i) {
      Pair p = makePair(opened_);
      sendEnds_.push_back(p.send);
      receives.back().push_back(p.receive);
    }
  }
  // A copy, so that this process's sockets come last in the sender's order while sendEnds_ keeps
  // the children's only.
  std::vector<int> targets = sendEnds_;
  for (int i = 0; i < own; ++i) {
    Pair p = makePair(opened_);
    targets.push_back(p.send);
    ownEnds_.push_back(p.receive);
  }
  Pair trigger = withSender ? makePair(opened_) : Pair{};
  triggerEnd_ = trigger.send;
  for (size_t child = 0; child < receives.size(); ++child) {
    int control[2];
    if (::pipe(control) != 0) std::abort();
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(control[0]);
      runChild(receives[child], child == 0 ? trigger.receive : -1, targets, control[1]);
    }
    ::close(control[1]);
    // With this process's copy of the write end closed, the read also returns if the child ends
    // before sending its byte.
    char ready;
    (void)!::read(control[0], &ready, 1);
    pids_.push_back(pid);
    opened_.push_back(control[0]);
  }
}

BareFanOut::~BareFanOut() {
  for (pid_t pid : pids_) ::kill(pid, SIGTERM);
  for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  for (int fd : opened_) ::close(fd);
}

void BareFanOut::sendToOthers() { fanOut(sendEnds_, batch_); }

void BareFanOut::trigger() { sendOne(triggerEnd_); }

bool BareFanOut::awaitOwn(int timeoutMs) {
  // Needs `own` of at least 1. This socket is last in the fan-out, so its record is sent after the
  // others.
  pollfd p{ownEnds_.back(), POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  char record[kRecordSize];
  while (::recv(p.fd, record, sizeof record, MSG_DONTWAIT) > 0) {
  }
  return true;
}

}  // namespace vxt::bench
