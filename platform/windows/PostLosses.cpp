/*
 * An entry in runs_ is one open run of losses: lost() creates it and counts up, delivered()
 * reports the count and erases it, so a later loss starts a new run.
 */
#include "platform/windows/PostLosses.h"

#include <cstdio>

namespace vxt::platform {

namespace {

std::string windowName(uint32_t window) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", window);
  return text;
}

}  // namespace

std::optional<std::string> PostLosses::lost(uint32_t window, const std::string& why) {
  Run& run = runs_[window];
  if (run.count++ > 0) return std::nullopt;
  run.why = why;
  return "posts to message window " + windowName(window) + " are lost (" + why +
         "); their count follows once one arrives again";
}

std::optional<std::string> PostLosses::delivered(uint32_t window) {
  auto run = runs_.find(window);
  if (run == runs_.end()) return std::nullopt;
  // After three losses and a delivery the caller has had two lines: one from the first loss, and
  // this one with count 3.
  std::string line = std::to_string(run->second.count) + " posts to message window " + windowName(window) +
                     " were lost (" + run->second.why + ")";
  runs_.erase(run);
  return line;
}

}  // namespace vxt::platform
