#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace vxt::platform {

// Posts that could not be delivered, counted per window: the first loss of a run gives a
// line to log with its reason, and the run's count another once a post reaches the window
// again, so that no loss goes unseen and a flood does not flood the log. The caller
// serialises the calls (under the lock it holds anyway) and logs the lines after it.
class PostLosses {
 public:
  // `why` says what lost it ("its queue of 10000 is full", "cannot connect: ...").
  std::optional<std::string> lost(uint32_t window, const std::string& why);
  std::optional<std::string> delivered(uint32_t window);

 private:
  struct Run {
    size_t count = 0;
    std::string why;
  };
  std::unordered_map<uint32_t, Run> runs_;
};

}  // namespace vxt::platform
