#include "platform/core/SystemLog.h"

#include <syslog.h>

#include <array>
#include <mutex>

namespace vxt::platform {

namespace {

std::mutex guard;
std::array<std::string, size_t(UserProblem::kCount)> lastLogged;

}  // namespace

bool logUserProblemOnce(UserProblem problem, const std::string& message) {
  {
    std::lock_guard lock(guard);
    std::string& last = lastLogged[size_t(problem)];
    if (last == message) return false;
    last = message;
  }
  logWarning(message);
  return true;
}

void clearUserProblem(UserProblem problem) {
  std::lock_guard lock(guard);
  lastLogged[size_t(problem)].clear();
}

// The ident goes into the message too, as the caller's own openlog() ident is kept.
void logWarning(const std::string& message) { ::syslog(LOG_USER | LOG_WARNING, "vxtapi: %s", message.c_str()); }

void logCallFailure(const char* call, const char* what) noexcept {
  ::syslog(LOG_USER | LOG_WARNING, "vxtapi: %s failed: %s", call, what);
}

}  // namespace vxt::platform
