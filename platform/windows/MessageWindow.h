#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "platform/core/UniqueFd.h"
#include "platform/windows/ListeningSocket.h"
#include "platform/windows/MessageRecord.h"
#include "platform/windows/WindowDirectory.h"
#include "platform/windows/WindowQueue.h"

namespace vxt::platform {

class ProcessInbox;

// Handles one message of a window; the result answers a sent message.
using MessageHandler = std::function<intptr_t(const Message&)>;

// A message window: a listening socket <win>/<handle> to which processes of the same
// user post and send (WindowConnections), and a queue that its process's inbox fills
// with the batches other processes post. Connections of another user are closed
// unread. Of one process's messages, those on the window's connections and those of
// its batches are taken in the order that process made them (by their sequence
// numbers, which a process draws from one counter). Messages are taken by one thread at a time, either pulled with
// next() or handled with dispatchOne() (EventLoop::addWindow does the latter); a handler must not take messages of its
// own window.
class MessageWindow {
 public:
  // An empty title makes an untitled window (see WindowTitles for titles).
  static std::unique_ptr<MessageWindow> create(std::string_view title, std::error_code& ec);
  // Destroys the window: node and title go first, then every connection is closed, so
  // a sender waiting for an answer learns at once.
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  WindowHandle handle() const { return handle_; }
  const std::string& title() const { return title_; }

  // An epoll descriptor over the listening socket, its connections and its queue, readable (POLLIN)
  // while messages wait. It is also briefly readable while a connection is being made
  // or closed; next(…, 0) deals with that and reports no message.
  int descriptor() const { return epoll_.get(); }

  // Pull form: the next message, waiting at most timeoutMs (0 = don't wait, negative =
  // no limit); false on time-out (ec clear) or error (ec set). A sent message is
  // answered with 0 as it is taken: the pull form has no handler to ask, and answering
  // at once keeps its sender from waiting on the caller's loop.
  bool next(Message& message, int timeoutMs, std::error_code& ec);

  // Handles one message that waits now with `handler`, answering a sent message with
  // its result; false when none waits (or on error, ec set).
  bool dispatchOne(const MessageHandler& handler, std::error_code& ec);

 private:
  struct Link {
    UniqueFd fd;
    uint64_t serial;
    long sender;                         // process id
    std::optional<MessageRecord> ahead;  // looked at, not yet taken
  };
  struct Incoming {
    MessageRecord record;
    int fd;
    uint64_t serial;
  };

  MessageWindow(UniqueFd listener, WindowHandle handle, std::filesystem::path dir, std::shared_ptr<ProcessInbox> inbox,
                std::shared_ptr<WindowQueue> queue);
  bool receive(Incoming& incoming, int timeoutMs, std::error_code& ec);
  bool lookAtReady(int waitMs, std::error_code& ec);
  bool takeWaiting(Incoming& incoming);
  Link* earlierFrom(long sender, uint32_t sequence);
  bool take(Link& link, Incoming& incoming);
  bool acceptPending(std::error_code& ec);
  bool readAhead(int fd, bool& closed);
  void close(int fd);
  void answer(const Incoming& incoming, intptr_t result);

  ListeningSocket listener_;
  UniqueFd epoll_;
  WindowHandle handle_;
  std::filesystem::path dir_;
  std::string title_;
  std::shared_ptr<ProcessInbox> inbox_;
  std::shared_ptr<WindowQueue> queue_;
  std::unordered_map<int, Link> links_;
  std::deque<int> waiting_;  // links with a record ahead, in the order read
  // Queued records taken one after the other; at kQueuedInARow the connections get a turn.
  static constexpr int kQueuedInARow = 16;
  int queuedInARow_ = 0;
  uint64_t nextSerial_ = 0;
};

}  // namespace vxt::platform
