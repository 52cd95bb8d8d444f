#include "platform/SystemLog.h"

#include <syslog.h>

#include <array>
#include <atomic>

namespace vxt::platform {

namespace {

std::array<std::atomic<bool>, size_t(UserProblem::kCount)> logged{};

}  // namespace

bool logUserProblemOnce(UserProblem problem, const std::string& message) {
  if (logged[size_t(problem)].exchange(true)) return false;
  // The ident goes into the message too, as the caller's own openlog() ident is kept.
  ::syslog(LOG_USER | LOG_WARNING, "vxtapi: %s", message.c_str());
  return true;
}

}  // namespace vxt::platform
