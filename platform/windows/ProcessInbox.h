#pragma once
#include <sys/epoll.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/core/UniqueFd.h"
#include "platform/windows/ListeningSocket.h"
#include "platform/windows/PostLosses.h"
#include "platform/windows/WindowDirectory.h"
#include "platform/windows/WindowQueue.h"

namespace vxt::platform {

// The receiving socket that the message windows of one process share: another process
// posts what it has for several of them in one packet (a batch, see
// WindowConnections::postBatch), and the inbox's thread hands each record to its window's
// queue. A sender so wakes one thread per process, as with a single window. The node is <win>/inbox-<random>; each
// window names it in a link <win>/inbox-of-<handle>. Made with the process's first window and ended with its last.
class ProcessInbox {
 public:
  static constexpr std::string_view kNodePrefix = "inbox-";
  static constexpr std::string_view kLinkPrefix = "inbox-of-";

  // This process's inbox, made when it has none.
  static std::shared_ptr<ProcessInbox> shared(std::error_code& ec);
  // Stops the thread and removes the node.
  ~ProcessInbox();
  ProcessInbox(const ProcessInbox&) = delete;
  ProcessInbox& operator=(const ProcessInbox&) = delete;

  // Removes the inbox link of a window whose process ended, and the inbox it names.
  static void removeLeftovers(const std::filesystem::path& dir, WindowHandle window);

  const std::string& nodeName() const { return nodeName_; }

  void add(WindowHandle window, std::shared_ptr<WindowQueue> queue);
  void remove(WindowHandle window);

  // Hands out every batch that waits now: whatever a process posted here before what it
  // sent to a window's own node is then in that window's queue. Any thread.
  void drain();

 private:
  struct Link {
    UniqueFd fd;
    long sender;  // process id
  };

  ProcessInbox(UniqueFd listener, UniqueFd epoll, UniqueFd stop, std::filesystem::path node);
  void run();
  // Handles what epoll reported; the caller holds mutex_.
  void serve(const epoll_event* events, int count);
  void acceptPending();
  void readBatches(int fd);
  void deliver(const std::vector<std::byte>& packet, long sender);
  void close(int fd);
  static void resetInChild();

  UniqueFd epoll_;  // before the listener, which takes itself out of it when out of descriptors
  ListeningSocket listener_;
  UniqueFd stop_;
  std::filesystem::path node_;
  std::string nodeName_;
  long owner_;        // the process that made it; a forked child's copy is left alone
  std::mutex mutex_;  // links_, queues_, and reading
  std::unordered_map<int, Link> links_;
  std::unordered_map<WindowHandle, std::shared_ptr<WindowQueue>> queues_;
  PostLosses losses_;  // mutex_
  std::thread thread_;
};

}  // namespace vxt::platform
