#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/windows/MessageRecord.h"
#include "platform/windows/PostLosses.h"
#include "platform/windows/WindowDirectory.h"

namespace vxt::platform {

// This process's connections to message windows: one per target window, made on first
// use and kept for later messages, shared by all threads. Messages posted by one process
// to one window therefore arrive in order. A connection that broke (the window was
// destroyed) is dropped and made again once; after a fork the child starts with none.
//
// Posts to several windows go out as batches instead, one packet per receiving process
// (to its ProcessInbox), ordered with this process's other messages to each window.
//
// Errors: invalid_argument for handle 0; ENOENT or ECONNREFUSED when no such window
// exists (no socket node, or the node of a window whose process ended);
// resource_unavailable_try_again when the window's queue is full.
class WindowConnections {
 public:
  static WindowConnections& process();

  // One non-blocking send of one record; never waits for the receiver.
  std::error_code post(WindowHandle target, const Message& message);

  struct Addressed {
    WindowHandle target;
    Message message;
  };
  // Posts each message to its window, one non-blocking send per receiving process; never
  // waits for a receiver. Messages for missing windows, full queues or processes that do
  // not read are dropped unreported.
  void postBatch(std::span<const Addressed> messages);

  // Sends the message and waits at most `timeout` for the result of the receiver's
  // handler. timed_out when it did not come in time; connection_reset at once when
  // the receiver closed the connection first (window destroyed, process ended).
  // Sends of several threads to one window take turns within their own timeouts.
  std::error_code send(WindowHandle target, const Message& message, std::chrono::milliseconds timeout,
                       intptr_t& result);

  // Connects to the window (or keeps the cached connection): empty when it answers.
  std::error_code reach(WindowHandle target);

  WindowConnections(const WindowConnections&) = delete;
  WindowConnections& operator=(const WindowConnections&) = delete;

 private:
  struct Connection;
  struct Inbox;
  WindowConnections();
  std::shared_ptr<Connection> connection(WindowHandle target, std::error_code& ec);
  std::shared_ptr<Connection> connectionLocked(WindowHandle target, std::error_code& ec);  // mutex_ held
  void forget(WindowHandle target, const std::shared_ptr<Connection>& connection);
  void dropClosed();
  std::shared_ptr<Inbox> inboxLocked(const std::string& name);  // mutex_ held
  // Takes mutex_; adds the lines to log.
  void countLosses(std::span<const AddressedRecord> records, const std::error_code& sent,
                   std::vector<std::string>& lines);
  static void lockForFork();
  static void unlockAfterFork();
  static void resetInChild();

  std::mutex mutex_;
  std::unordered_map<WindowHandle, std::shared_ptr<Connection>> connections_;
  std::unordered_map<std::string, std::shared_ptr<Inbox>> inboxes_;  // by node name
  // Every record this process sends carries the next number, so that a receiver can
  // order one process's records that came by different sockets.
  std::atomic<uint32_t> sequence_{0};
  PostLosses losses_;  // mutex_
};

inline std::error_code postMessage(WindowHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return WindowConnections::process().post(target, Message{message, wParam, lParam});
}

inline std::error_code sendMessage(WindowHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                   std::chrono::milliseconds timeout, intptr_t& result) {
  return WindowConnections::process().send(target, Message{message, wParam, lParam}, timeout, result);
}

}  // namespace vxt::platform
