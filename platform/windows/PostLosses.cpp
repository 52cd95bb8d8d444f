#include "platform/windows/PostLosses.h"

#include <cstdio>

#include "platform/core/SystemLog.h"

namespace vxt::platform {

namespace {

std::string windowName(uint32_t window) {
  char text[24];
  std::snprintf(text, sizeof text, "%08x", window);
  return text;
}

}  // namespace

void PostLosses::lost(uint32_t window, size_t count, const std::string& where) {
  {
    std::lock_guard lock(mutex_);
    Run& run = runs_[window];
    const bool first = run.count == 0;
    run.count += count;
    if (!first) return;
    run.where = where;
  }
  logWarning("posts to message window " + windowName(window) + " are lost (" + where +
             "); their count follows once one arrives again");
}

void PostLosses::delivered(uint32_t window) {
  Run ended;
  {
    std::lock_guard lock(mutex_);
    auto run = runs_.find(window);
    if (run == runs_.end()) return;
    ended = std::move(run->second);
    runs_.erase(run);
  }
  logWarning(std::to_string(ended.count) + " posts to message window " + windowName(window) + " were lost (" +
             ended.where + ")");
}

}  // namespace vxt::platform
