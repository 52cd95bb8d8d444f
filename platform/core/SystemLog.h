#pragma once
#include <string>

namespace vxt::platform {

// Problems only the user can fix, for the system log under the ident "vxtapi": the
// journal where it runs (it serves syslog's socket), syslog otherwise. A problem is
// logged with what to do, once for as long as it lasts, so that a retried failure does
// not flood the log; a different message of the same kind is a new problem.
enum class UserProblem { DeviceNodeAccess, DriverModule, SoundCard, Keystrokes, kCount };

// true when this call logged it, false when the same message was logged before.
bool logUserProblemOnce(UserProblem problem, const std::string& message);

// The problem went away: its next occurrence is logged again.
void clearUserProblem(UserProblem problem);

// A warning that is not a lasting condition (a program that failed to start).
void logWarning(const std::string& message);

// An exported call that failed for want of a resource ("VXT_Open", "out of memory"). It
// allocates nothing, so it can tell of an allocation that failed.
void logCallFailure(const char* call, const char* what) noexcept;

}  // namespace vxt::platform
