#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/core/UniqueFd.h"
#include "platform/windows/MessageRecord.h"

namespace vxt::platform {

// A record handed to a window inside its process, with the process that posted it.
struct Delivery {
  MessageRecord record;
  long sender = 0;  // process id
};

// The records delivered to one message window from its process's inbox, in the order
// delivered. Any thread may push; the window's reader takes them. Bounded like a
// window's own connections: a window that never reads loses what comes once it is full,
// and holds up no one.
class WindowQueue {
 public:
  static constexpr size_t kCapacity = 10000;

  static std::shared_ptr<WindowQueue> create(std::error_code& ec);

  // Readable (POLLIN) exactly while records wait.
  int descriptor() const { return ready_.get(); }

  // Dropped when the queue is full; FirstDropped for the first drop since it last emptied.
  enum class Pushed { Queued, Dropped, FirstDropped };
  Pushed push(const Delivery& delivery);
  std::optional<Delivery> front();
  void pop();
  // Whether a record of `sender` made before `sequence` waits.
  bool holdsEarlier(long sender, uint32_t sequence);

 private:
  explicit WindowQueue(UniqueFd ready) : ready_(std::move(ready)) {}

  std::mutex mutex_;
  std::deque<Delivery> deliveries_;
  bool dropping_ = false;
  UniqueFd ready_;  // an eventfd, signalled while deliveries_ is not empty
};

}  // namespace vxt::platform
