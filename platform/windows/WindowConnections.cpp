#include "platform/windows/WindowConnections.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/core/AnnouncedLock.h"
#include "platform/core/SystemLog.h"
#include "platform/core/UniqueFd.h"
#include "platform/windows/ProcessInbox.h"

namespace vxt::platform {
namespace {

// A Windows thread queue holds 10000 posted messages. A queued record costs the sender
// about 768 bytes of buffer and the kernel doubles the size asked for, so this lets some
// 10900 records wait. Without the privilege to force it, the size asked for is capped
// at net.core.wmem_max (Debian's default of 208 KiB gives about 1100 records).
constexpr int kSendBuffer = 4 << 20;

std::error_code lastError() { return {errno, std::system_category()}; }

bool isBroken(const std::error_code& ec) {
  return ec == std::errc::broken_pipe || ec == std::errc::connection_reset || ec == std::errc::not_connected;
}

UniqueFd connectTo(const std::filesystem::path& node, std::error_code& ec) {
  std::optional<SocketAddress> address = socketAddress(node, ec);
  if (!address) return {};
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) {
    ec = lastError();
    return {};
  }
  int size = kSendBuffer;
  if (::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size) != 0)
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  // Non-blocking: a receiver whose backlog is full fails the connect with EAGAIN.
  if (::connect(fd.get(), address->get(), address->length) != 0) {
    ec = lastError();
    return {};
  }
  return fd;
}

std::error_code sendRecord(int fd, const MessageRecord& record) {
  MessageRecordBytes bytes = encodeRecord(record);
  if (::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) return lastError();
  return {};
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for the reply to `sequence`; replies to earlier sends that timed out are skipped.
std::error_code awaitReply(int fd, uint32_t sequence, std::chrono::steady_clock::time_point deadline,
                           intptr_t& result) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, millisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return lastError();
    if (ready == 0) return std::make_error_code(std::errc::timed_out);
    std::byte buffer[kMessageRecordSize + 1];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return std::make_error_code(std::errc::connection_reset);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return isBroken(lastError()) ? std::make_error_code(std::errc::connection_reset) : lastError();
    }
    std::optional<MessageRecord> reply = decodeRecord(std::span(buffer, size_t(n)));
    if (reply && (reply->flags & MessageRecord::kReply) && reply->sequence == sequence) {
      result = intptr_t(reply->lParam);
      return {};
    }
  }
}

// The name of the inbox of the window's process; empty when it has none.
std::string inboxName(const std::filesystem::path& dir, WindowHandle target) {
  std::error_code ec;
  std::filesystem::path link =
      std::filesystem::read_symlink(dir / (std::string(ProcessInbox::kLinkPrefix) + handleName(target)), ec);
  return ec ? std::string() : link.filename().native();
}

}  // namespace

struct WindowConnections::Connection {
  Connection(UniqueFd socket, std::string inboxName) : fd(std::move(socket)), inbox(std::move(inboxName)) {}
  UniqueFd fd;
  std::string inbox;
  std::timed_mutex sending;  // a send owns the replies on this connection until it ends
};

struct WindowConnections::Inbox {
  UniqueFd fd;
};

namespace {

// The records of a batch for one inbox, split where a packet would hold too many.
std::error_code sendBatch(int fd, std::span<const AddressedRecord> records) {
  for (size_t at = 0; at < records.size(); at += kMaxBatchRecords) {
    std::vector<std::byte> packet = encodeBatch(records.subspan(at, std::min(kMaxBatchRecords, records.size() - at)));
    if (::send(fd, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) return lastError();
  }
  return {};
}

}  // namespace

WindowConnections& WindowConnections::process() {
  static WindowConnections* connections = new WindowConnections;  // outlives static destructors
  return *connections;
}

WindowConnections::WindowConnections() { ::pthread_atfork(&lockForFork, &unlockAfterFork, &resetInChild); }

void WindowConnections::lockForFork() { process().mutex_.lock(); }
void WindowConnections::unlockAfterFork() { process().mutex_.unlock(); }

// A child must not share its parent's connections: a reply could reach the wrong process.
void WindowConnections::resetInChild() {
  WindowConnections& self = process();
  self.connections_.clear();
  self.inboxes_.clear();
  self.mutex_.unlock();
}

std::shared_ptr<WindowConnections::Connection> WindowConnections::connection(WindowHandle target, std::error_code& ec) {
  std::lock_guard lock(mutex_);
  return connectionLocked(target, ec);
}

std::shared_ptr<WindowConnections::Connection> WindowConnections::connectionLocked(WindowHandle target,
                                                                                   std::error_code& ec) {
  ec.clear();
  if (target == 0) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  auto found = connections_.find(target);
  if (found != connections_.end()) return found->second;
  dropClosed();
  std::filesystem::path dir = windowDirectory(ec);
  if (ec) return nullptr;
  UniqueFd fd = connectTo(dir / handleName(target), ec);
  if (!fd) return nullptr;
  auto made = std::make_shared<Connection>(std::move(fd), inboxName(dir, target));
  connections_.emplace(target, made);
  return made;
}

// Connections to windows that went away are otherwise kept until the next message to
// them; sweeping them whenever a new one is made bounds the cache by the live windows.
void WindowConnections::dropClosed() {
  std::vector<pollfd> polled;
  polled.reserve(connections_.size());
  for (const auto& [handle, link] : connections_) polled.push_back(pollfd{link->fd.get(), 0, 0});
  if (polled.empty() || ::poll(polled.data(), polled.size(), 0) <= 0) return;
  size_t i = 0;  // erasing keeps the order of the others, which `polled` follows
  for (auto it = connections_.begin(); it != connections_.end(); ++i) {
    it = (polled[i].revents & (POLLHUP | POLLERR)) ? connections_.erase(it) : std::next(it);
  }
}

void WindowConnections::forget(WindowHandle target, const std::shared_ptr<Connection>& connection) {
  std::lock_guard lock(mutex_);
  auto found = connections_.find(target);
  if (found != connections_.end() && found->second == connection) connections_.erase(found);
}

std::error_code WindowConnections::reach(WindowHandle target) {
  std::error_code ec;
  std::shared_ptr<Connection> link = connection(target, ec);
  if (!link) return ec;
  pollfd p{link->fd.get(), 0, 0};
  if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR))) {
    forget(target, link);  // the window went away since the connection was made
    connection(target, ec);
  }
  return ec;
}

std::error_code WindowConnections::post(WindowHandle target, const Message& message) {
  MessageRecord record{message.message, uint64_t(message.wParam), int64_t(message.lParam), 0, 0};
  std::error_code ec;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::shared_ptr<Connection> link = connection(target, ec);
    if (!link) return ec;
    record.sequence = sequence_++;
    ec = sendRecord(link->fd.get(), record);
    if (!isBroken(ec)) return ec;
    forget(target, link);
  }
  return ec;
}

std::shared_ptr<WindowConnections::Inbox> WindowConnections::inboxLocked(const std::string& name) {
  auto found = inboxes_.find(name);
  if (found != inboxes_.end()) return found->second;
  std::error_code ec;
  std::filesystem::path dir = windowDirectory(ec);
  if (ec) return nullptr;
  UniqueFd fd = connectTo(dir / name, ec);
  if (!fd) return nullptr;
  auto made = std::make_shared<Inbox>(Inbox{std::move(fd)});
  inboxes_.emplace(name, made);
  return made;
}

// A receiver that ended loses nothing; one whose inbox is full (it does not read) does.
void WindowConnections::countLosses(std::span<const AddressedRecord> records, const std::error_code& sent,
                                    std::vector<std::string>& lines) {
  if (sent && isBroken(sent)) return;
  std::lock_guard lock(mutex_);
  for (const AddressedRecord& r : records) {
    auto line = sent ? losses_.lost(r.window, "cannot send: " + sent.message()) : losses_.delivered(r.window);
    if (line) lines.push_back(std::move(*line));
  }
}

void WindowConnections::postBatch(std::span<const Addressed> messages) {
  struct Batch {
    std::string name;
    std::shared_ptr<Inbox> inbox;
    std::vector<AddressedRecord> records;
  };
  std::vector<Batch> batches;          // a few processes: found by a linear search
  std::vector<std::string> lossLines;  // logged once no lock is held
  {
    std::lock_guard lock(mutex_);
    for (const Addressed& m : messages) {
      std::error_code ec;
      std::shared_ptr<Connection> link = connectionLocked(m.target, ec);
      if (!link || link->inbox.empty()) {
        // A window that is gone is no loss; one that cannot be reached (we are out of
        // descriptors, its backlog is full) is.
        if (ec && ec != std::errc::connection_refused && ec != std::errc::no_such_file_or_directory) {
          if (auto line = losses_.lost(m.target, "cannot connect: " + ec.message())) lossLines.push_back(*line);
        }
        continue;
      }
      auto batch = std::find_if(batches.begin(), batches.end(), [&](const Batch& b) { return b.name == link->inbox; });
      if (batch == batches.end())
        batch = batches.insert(batches.end(), Batch{link->inbox, inboxLocked(link->inbox), {}});
      batch->records.push_back(AddressedRecord{m.target, MessageRecord{m.message.message, uint64_t(m.message.wParam),
                                                                       int64_t(m.message.lParam), 0, sequence_++}});
    }
  }
  for (const Batch& batch : batches) {
    if (!batch.inbox) continue;
    const std::error_code sent = sendBatch(batch.inbox->fd.get(), batch.records);
    countLosses(batch.records, sent, lossLines);
    if (!isBroken(sent)) continue;
    // Its process ended, or made a new inbox under the same name: the next batch connects again.
    std::lock_guard lock(mutex_);
    auto found = inboxes_.find(batch.name);
    if (found != inboxes_.end() && found->second == batch.inbox) inboxes_.erase(found);
  }
  for (const std::string& line : lossLines) logWarning(line);
}

std::error_code WindowConnections::send(WindowHandle target, const Message& message, std::chrono::milliseconds timeout,
                                        intptr_t& result) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  MessageRecord record{message.message, uint64_t(message.wParam), int64_t(message.lParam),
                       MessageRecord::kReplyRequested, 0};
  std::error_code ec;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::shared_ptr<Connection> link = connection(target, ec);
    if (!link) return ec;
    std::unique_lock turn(link->sending, std::defer_lock);
    if (!announcedLock(&link->sending, [&] { return turn.try_lock_until(deadline); }))
      return std::make_error_code(std::errc::timed_out);
    record.sequence = sequence_++;
    ec = sendRecord(link->fd.get(), record);
    if (!ec) {
      ec = awaitReply(link->fd.get(), record.sequence, deadline, result);
      if (ec == std::errc::connection_reset) forget(target, link);
      return ec;
    }
    if (!isBroken(ec)) return ec;
    forget(target, link);
  }
  return ec;
}

}  // namespace vxt::platform
