/*
 * Receives batches of posted messages from other processes on one listening socket and pushes each
 * record to the queue of the window it addresses. A thread waits in epoll for the stop event, new
 * connections and readable ones; drain() does the same work on the calling thread. Both hold
 * mutex_ while they serve events, so a packet is read and handed out before the other can read the
 * next. The process-wide pointer is weak: shared() finds a live inbox through it, but does not
 * keep it alive.
 */
#include "platform/windows/ProcessInbox.h"

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/core/EpollWatch.h"
#include "platform/core/QuietThread.h"
#include "platform/core/SystemLog.h"
#include "platform/windows/MessageRecord.h"

namespace vxt::platform {
namespace {

constexpr int kNameAttempts = 64;
constexpr size_t kMaxPacket = kMaxBatchRecords * kAddressedRecordSize;

std::error_code lastError() { return {errno, std::system_category()}; }

struct Current {
  std::mutex mutex;
  std::weak_ptr<ProcessInbox> inbox;
};

Current& current() {
  static Current* instance = new Current;  // outlives static destructors
  return *instance;
}

// Bound under a pending name and published once it listens, as a window's node is, so
// that an inbox node refusing connections always belongs to an ended process.
UniqueFd listenAtNewNode(const std::filesystem::path& dir, std::filesystem::path& node, std::error_code& ec) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) {
    ec = lastError();
    return {};
  }
  std::filesystem::path pending = bindPendingNode(fd.get(), dir, ec);
  if (pending.empty()) return {};
  if (::chmod(pending.c_str(), 0600) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) ec = lastError();
  for (int attempt = 0; !ec && attempt < kNameAttempts; ++attempt) {
    // link() fails with EEXIST on a taken name, where a rename would replace another inbox's node.
    // Each attempt draws a new name.
    node = dir / (std::string(ProcessInbox::kNodePrefix) + handleName(randomHandle()));
    if (::link(pending.c_str(), node.c_str()) == 0) break;
    node.clear();
    if (errno != EEXIST) ec = lastError();
  }
  ::unlink(pending.c_str());
  // node is empty with no error only when all 64 names were taken.
  if (!ec && node.empty()) ec = std::make_error_code(std::errc::address_in_use);
  return ec ? UniqueFd() : std::move(fd);
}

}  // namespace

// Members initialise in the order of their declaration: listener_ reads `node` before node_ takes
// it, and nodeName_ reads node_ after that.
ProcessInbox::ProcessInbox(UniqueFd listener, UniqueFd epoll, UniqueFd stop, std::filesystem::path node)
    : epoll_(std::move(epoll)),
      listener_(std::move(listener), "message window inbox " + node.filename().native()),
      stop_(std::move(stop)),
      node_(std::move(node)),
      nodeName_(node_.filename().native()),
      owner_(::getpid()) {}

std::shared_ptr<ProcessInbox> ProcessInbox::shared(std::error_code& ec) {
  static const bool registered = [] {
    // The mutex is held across the fork, so a child cannot inherit it locked by a thread it does
    // not have. The static registers the handlers once.
    return ::pthread_atfork([] { current().mutex.lock(); }, [] { current().mutex.unlock(); }, &resetInChild) == 0;
  }();
  (void)registered;
  Current& c = current();
  std::lock_guard lock(c.mutex);
  // This fails as soon as the last owner lets go, even while the destructor still runs. The new
  // inbox then has a name of its own, so the old one's unlink cannot hit it.
  if (std::shared_ptr<ProcessInbox> inbox = c.inbox.lock()) return inbox;
  std::filesystem::path dir = windowDirectory(ec);
  if (ec) return nullptr;
  std::filesystem::path node;
  UniqueFd listener = listenAtNewNode(dir, node, ec);
  if (!listener) return nullptr;
  UniqueFd epoll(::epoll_create1(EPOLL_CLOEXEC));
  UniqueFd stop(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  // The node is already published but no ProcessInbox owns it yet, so a failure here must remove
  // it by hand.
  if (!epoll || !stop || (ec = watchReadable(epoll.get(), stop.get()))) {
    if (!ec) ec = lastError();
    ::unlink(node.c_str());
    return nullptr;
  }
  std::shared_ptr<ProcessInbox> inbox(
      new ProcessInbox(std::move(listener), std::move(epoll), std::move(stop), std::move(node)));
  ec = inbox->listener_.watchIn(inbox->epoll_.get());
  if (ec) return nullptr;  // the destructor removes the node
  // The thread gets a raw pointer: a shared one would keep the inbox alive, and the destructor
  // that stops the thread would not run.
  inbox->thread_ = startQuietThread([raw = inbox.get()] { raw->run(); });
  c.inbox = inbox;
  return inbox;
}

// A forked child makes its own inbox; the parent's copy stays with the parent's windows.
void ProcessInbox::resetInChild() {
  // Resetting the weak pointer leaves the inherited object alone; it only makes the next shared()
  // in the child create a new inbox.
  current().inbox.reset();
  current().mutex.unlock();
}

ProcessInbox::~ProcessInbox() {
  if (::getpid() != owner_) {
    // The parent's thread did not come along: never joined, kept reachable for leak checkers.
    static auto* inherited = new std::vector<std::thread>;
    // Destroying a joinable std::thread ends the process, so it is moved out first. Returning here
    // also keeps the node, which belongs to the parent.
    inherited->push_back(std::move(thread_));
    return;
  }
  // Not joinable when watchIn failed in shared(), before the thread was started.
  if (thread_.joinable()) {
    const uint64_t one = 1;
    while (::write(stop_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  ::unlink(node_.c_str());
}

void ProcessInbox::removeLeftovers(const std::filesystem::path& dir, WindowHandle window) {
  const std::filesystem::path link = dir / (std::string(kLinkPrefix) + handleName(window));
  std::error_code ec;
  const std::filesystem::path inbox = std::filesystem::read_symlink(link, ec);
  // Only a bare file name is followed: "inbox-0000002a" qualifies, "../x" does not. A node that
  // still accepts connections stays, as other windows of a live process may use it.
  if (!ec && inbox.filename() == inbox && refusesConnections(dir / inbox)) ::unlink((dir / inbox).c_str());
  ::unlink(link.c_str());
}

void ProcessInbox::add(WindowHandle window, std::shared_ptr<WindowQueue> queue) {
  std::lock_guard lock(mutex_);
  queues_[window] = std::move(queue);
}

void ProcessInbox::remove(WindowHandle window) {
  // Waits for a serve() in progress; once this returns, records for the window are skipped.
  std::lock_guard lock(mutex_);
  queues_.erase(window);
}

void ProcessInbox::run() {
  for (;;) {
    epoll_event events[16];
    const int count = ::epoll_wait(epoll_.get(), events, 16, -1);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return;
    for (int i = 0; i < count; ++i)
      if (events[i].data.fd == stop_.get()) return;
    // A drain() may have handled these events between the wait and this lock. readBatches copes:
    // it finds the descriptor gone from links_, or gets EAGAIN.
    std::lock_guard lock(mutex_);
    serve(events, count);
  }
}

void ProcessInbox::drain() {
  std::lock_guard lock(mutex_);
  for (;;) {
    epoll_event events[16];
    const int count = ::epoll_wait(epoll_.get(), events, 16, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count > 0) serve(events, count);
    // A full array of 16 may mean that more are ready, so another round follows; 5 events end the
    // loop.
    if (count < 16) return;
  }
}

void ProcessInbox::serve(const epoll_event* events, int count) {
  for (int i = 0; i < count; ++i) {
    const int fd = events[i].data.fd;
    if (fd == listener_.descriptor())
      acceptPending();
    else if (fd == listener_.pauseDescriptor())
      listener_.resume();
    else if (fd != stop_.get())
      readBatches(fd);
  }
}

void ProcessInbox::acceptPending() {
  std::vector<ListeningSocket::Accepted> accepted;
  std::error_code ignored;  // what could not be accepted now is tried at the next batch
  listener_.acceptPending(accepted, ignored);
  for (ListeningSocket::Accepted& a : accepted) {
    if (watchReadable(epoll_.get(), a.fd.get())) continue;
    const int key = a.fd.get();
    links_.emplace(key, Link{std::move(a.fd), a.sender});
    readBatches(key);  // a drain hands out what came before it, on new connections too
  }
}

void ProcessInbox::readBatches(int fd) {
  auto link = links_.find(fd);
  if (link == links_.end()) return;
  // One byte more than the largest batch: a longer packet then shows as kMaxPacket + 1 bytes
  // instead of being cut to a length that looks valid.
  std::vector<std::byte> packet(kMaxPacket + 1);
  for (;;) {
    ssize_t n = ::recv(fd, packet.data(), packet.size(), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    // 0 means that the sender closed its end; EAGAIN above only means that nothing more waits, and
    // keeps the connection.
    if (n <= 0) {
      close(fd);
      return;
    }
    std::optional<std::vector<AddressedRecord>> batch = decodeBatch(std::span(packet.data(), size_t(n)));
    if (!batch) {  // does not speak this protocol
      close(fd);
      return;
    }
    for (const AddressedRecord& r : *batch) {
      auto queue = queues_.find(r.window);
      // postBatch sends records with flags 0, so replies and requests for one do not belong here.
      // These, and records for windows not registered, are skipped without counting as losses.
      if (queue == queues_.end() || (r.record.flags & (MessageRecord::kReply | MessageRecord::kReplyRequested)))
        continue;
      const bool queued = queue->second->push(Delivery{r.record, link->second.sender}) == WindowQueue::Pushed::Queued;
      // Successes are reported too, since the first one after a run of losses closes that run.
      auto line = queued
                      ? losses_.delivered(r.window)
                      : losses_.lost(r.window, "its queue of " + std::to_string(WindowQueue::kCapacity) + " is full");
      if (line) logWarning(*line);
    }
  }
}

void ProcessInbox::close(int fd) {
  ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
  // This destroys the Link, so readBatches must return right after close() and not use its
  // iterator again.
  links_.erase(fd);
}

}  // namespace vxt::platform
