#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vxt::platform {

// Posts that could not be delivered, counted per window: the first loss of a run is
// logged with its reason, and the run's count once a post reaches the window again, so
// that no loss goes unseen and a flood does not flood the log.
class PostLosses {
 public:
  // `where` says what lost them ("queue full", "cannot connect: ...").
  void lost(uint32_t window, size_t count, const std::string& where);
  void delivered(uint32_t window);

 private:
  struct Run {
    size_t count = 0;
    std::string where;
  };
  std::mutex mutex_;
  std::unordered_map<uint32_t, Run> runs_;
};

}  // namespace vxt::platform
