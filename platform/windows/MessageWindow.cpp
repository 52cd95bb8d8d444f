#include "platform/windows/MessageWindow.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/core/EpollWatch.h"
#include "platform/windows/ProcessInbox.h"
#include "platform/windows/WindowTitles.h"

namespace vxt::platform {
namespace {

constexpr int kHandleAttempts = 64;

std::error_code lastError() { return {errno, std::system_category()}; }

std::filesystem::path inboxLink(const std::filesystem::path& dir, WindowHandle handle) {
  return dir / (std::string(ProcessInbox::kLinkPrefix) + handleName(handle));
}

// link() fails with EEXIST on a handle in use by another window: another one is drawn.
WindowHandle publishUniqueHandle(const std::filesystem::path& pending, const std::filesystem::path& dir,
                                 std::error_code& ec) {
  for (int attempt = 0; attempt < kHandleAttempts; ++attempt) {
    WindowHandle handle = randomHandle();
    if (::link(pending.c_str(), (dir / handleName(handle)).c_str()) == 0) return handle;
    if (errno != EEXIST) {
      ec = lastError();
      return 0;
    }
  }
  ec = std::make_error_code(std::errc::address_in_use);
  return 0;
}

// Names the process's inbox for those who reach the window. The window owns the handle's
// node, so a link there already is a leftover of an ended process.
std::error_code linkInbox(const std::filesystem::path& dir, WindowHandle handle, const std::string& inbox) {
  const std::filesystem::path link = inboxLink(dir, handle);
  ::unlink(link.c_str());
  if (::symlink(inbox.c_str(), link.c_str()) != 0) return lastError();
  return {};
}

}  // namespace

MessageWindow::MessageWindow(UniqueFd listener, WindowHandle handle, std::filesystem::path dir,
                             std::shared_ptr<ProcessInbox> inbox, std::shared_ptr<WindowQueue> queue)
    : listener_(std::move(listener), "message window " + handleName(handle)),
      handle_(handle),
      dir_(std::move(dir)),
      inbox_(std::move(inbox)),
      queue_(std::move(queue)) {
  inbox_->add(handle_, queue_);
}

std::unique_ptr<MessageWindow> MessageWindow::create(std::string_view title, std::error_code& ec) {
  std::filesystem::path dir = windowDirectory(ec);
  if (ec) return nullptr;
  std::shared_ptr<WindowQueue> queue = WindowQueue::create(ec);
  if (!queue) return nullptr;
  std::shared_ptr<ProcessInbox> inbox = ProcessInbox::shared(ec);
  if (!inbox) return nullptr;
  UniqueFd listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener) {
    ec = lastError();
    return nullptr;
  }
  std::filesystem::path pending = bindPendingNode(listener.get(), dir, ec);
  if (pending.empty()) return nullptr;
  WindowHandle handle = 0;
  if (::chmod(pending.c_str(), 0600) != 0 || ::listen(listener.get(), SOMAXCONN) != 0)
    ec = lastError();
  else
    handle = publishUniqueHandle(pending, dir, ec);
  ::unlink(pending.c_str());
  if (!handle) return nullptr;
  // From here the destructor removes the node on every failure path.
  std::unique_ptr<MessageWindow> window(
      new MessageWindow(std::move(listener), handle, dir, std::move(inbox), std::move(queue)));
  window->epoll_.reset(::epoll_create1(EPOLL_CLOEXEC));
  if (!window->epoll_) {
    ec = lastError();
    return nullptr;
  }
  ec = window->listener_.watchIn(window->epoll_.get());
  if (!ec) ec = watchReadable(window->epoll_.get(), window->queue_->descriptor());
  if (!ec) ec = linkInbox(dir, handle, window->inbox_->nodeName());
  if (ec) return nullptr;
  if (!title.empty()) {
    ec = registerTitle(dir, title, handle);
    if (ec) return nullptr;
    window->title_ = title;
  }
  return window;
}

MessageWindow::~MessageWindow() {
  if (!title_.empty()) unregisterTitle(dir_, title_, handle_);
  ::unlink((dir_ / handleName(handle_)).c_str());
  ::unlink(inboxLink(dir_, handle_).c_str());
  inbox_->remove(handle_);
}

bool MessageWindow::next(Message& message, int timeoutMs, std::error_code& ec) {
  Incoming incoming;
  if (!receive(incoming, timeoutMs, ec)) return false;
  message = Message{incoming.record.message, uintptr_t(incoming.record.wParam), intptr_t(incoming.record.lParam)};
  answer(incoming, 0);
  return true;
}

bool MessageWindow::dispatchOne(const MessageHandler& handler, std::error_code& ec) {
  Incoming incoming;
  if (!receive(incoming, 0, ec)) return false;
  intptr_t result =
      handler(Message{incoming.record.message, uintptr_t(incoming.record.wParam), intptr_t(incoming.record.lParam)});
  answer(incoming, result);
  return true;
}

bool MessageWindow::receive(Incoming& incoming, int timeoutMs, std::error_code& ec) {
  ec.clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (queuedInARow_ >= kQueuedInARow && waiting_.empty()) {
      std::error_code ignored;  // the connections' turn: a look without waiting
      lookAtReady(0, ignored);
    }
    if (takeWaiting(incoming)) return true;
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      wait = left.count() > 0 ? int(left.count()) : 0;
    }
    // Only connections came or went, or nothing; a failing accept ends the call instead of
    // spinning on the listening socket.
    if (!lookAtReady(wait, ec)) return false;
    ec.clear();
  }
}

// The next record of each ready connection is looked at, to be taken in that order;
// level-triggered epoll reports the rest again, after these, so no sender is starved.
// False when nothing came in time, or only a failing accept.
bool MessageWindow::lookAtReady(int waitMs, std::error_code& ec) {
  epoll_event events[16];
  int count = 0;
  while ((count = ::epoll_wait(epoll_.get(), events, 16, waitMs)) < 0 && errno == EINTR) {
  }
  if (count < 0) ec = lastError();
  if (count <= 0) return false;
  bool progress = false;
  for (int i = 0; i < count; ++i) {
    int fd = events[i].data.fd;
    if (fd == listener_.descriptor()) {
      progress |= acceptPending(ec);
    } else if (fd == listener_.pauseDescriptor()) {
      listener_.resume();
      progress = true;
    } else if (fd == queue_->descriptor()) {
      progress = true;
    } else {
      bool closed = false;
      progress |= readAhead(fd, closed) || closed;
    }
  }
  return progress;
}

// A batch of a process comes before a record it sent here later, and after one it
// sent earlier; records of different processes are taken as they come, the connections
// at least after every few queued records, so that neither starves the other.
bool MessageWindow::takeWaiting(Incoming& incoming) {
  std::optional<Delivery> queued = queue_->front();
  if (!queued) {
    // A batch that was posted, before the record ahead or before this call, may not be
    // delivered yet: a post is in the window once it returns.
    inbox_->drain();
    queued = queue_->front();
  }
  if (!queued && waiting_.empty()) return false;
  if (!waiting_.empty() && (!queued || queuedInARow_ >= kQueuedInARow)) {
    if (queued) inbox_->drain();
    Link& link = links_.at(waiting_.front());
    if (!queued || !queue_->holdsEarlier(link.sender, link.ahead->sequence)) {
      queuedInARow_ = 0;
      return take(link, incoming);
    }
  }
  if (Link* earlier = earlierFrom(queued->sender, queued->record.sequence)) {
    queuedInARow_ = 0;
    return take(*earlier, incoming);
  }
  queue_->pop();
  ++queuedInARow_;
  incoming = Incoming{queued->record, -1, 0};
  return true;
}

// A record that `sender` sent here before the queued one with `sequence`: it is on one
// of its connections already, since a record is queued at the receiver as it is sent.
MessageWindow::Link* MessageWindow::earlierFrom(long sender, uint32_t sequence) {
  std::vector<int> fds;
  for (int pass = 0; pass < 2 && fds.empty(); ++pass) {
    // A process connects here before it posts its first batch; the connection may still
    // wait to be accepted.
    std::error_code ignored;
    if (pass == 1) acceptPending(ignored);
    for (const auto& [fd, link] : links_)
      if (link.sender == sender) fds.push_back(fd);
  }
  for (int fd : fds) {
    bool closed = false;
    readAhead(fd, closed);
    auto link = links_.find(fd);
    if (link != links_.end() && link->second.ahead && sequenceBefore(link->second.ahead->sequence, sequence))
      return &link->second;
  }
  return nullptr;
}

bool MessageWindow::take(Link& link, Incoming& incoming) {
  const int fd = link.fd.get();
  incoming = Incoming{*link.ahead, fd, link.serial};
  link.ahead.reset();
  std::byte peeked[kMessageRecordSize];
  while (::recv(fd, peeked, sizeof peeked, MSG_DONTWAIT) < 0 && errno == EINTR) {
  }
  waiting_.erase(std::find(waiting_.begin(), waiting_.end(), fd));
  return true;
}

bool MessageWindow::acceptPending(std::error_code& ec) {
  std::vector<ListeningSocket::Accepted> accepted;
  const bool any = listener_.acceptPending(accepted, ec);
  for (ListeningSocket::Accepted& a : accepted) {
    if (watchReadable(epoll_.get(), a.fd.get())) continue;
    const int key = a.fd.get();
    links_.emplace(key, Link{std::move(a.fd), ++nextSerial_, a.sender, std::nullopt});
  }
  return any;
}

// Looks at the next record of a connection that has none ahead; true when there is one.
// It stays in the socket until taken, so that the window's descriptor stays readable.
bool MessageWindow::readAhead(int fd, bool& closed) {
  auto link = links_.find(fd);
  if (link == links_.end() || link->second.ahead) return false;
  std::byte buffer[kMessageRecordSize + 1];
  ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_PEEK);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
  std::optional<MessageRecord> record;
  if (n > 0) record = decodeRecord(std::span(buffer, size_t(n)));
  // End of stream, an error, or a packet that is not a request: the peer is gone or
  // does not speak this protocol.
  if (!record || (record->flags & MessageRecord::kReply)) {
    close(fd);
    closed = true;
    return false;
  }
  link->second.ahead = *record;
  waiting_.push_back(fd);
  return true;
}

void MessageWindow::close(int fd) {
  ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
  links_.erase(fd);
}

void MessageWindow::answer(const Incoming& incoming, intptr_t result) {
  if (!(incoming.record.flags & MessageRecord::kReplyRequested)) return;
  auto link = links_.find(incoming.fd);
  if (link == links_.end() || link->second.serial != incoming.serial) return;  // sender left
  MessageRecord reply{incoming.record.message, 0, int64_t(result), MessageRecord::kReply, incoming.record.sequence};
  MessageRecordBytes bytes = encodeRecord(reply);
  ::send(incoming.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace vxt::platform
