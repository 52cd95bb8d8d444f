#pragma once
#include <filesystem>
#include <string>

namespace vxt::platform {

// Problems only the user can fix, for the system log under the identifier "vxtapi"
// (journalctl -t vxtapi), whatever the identifier of the program the library is in: the
// journal's native socket where it runs, the syslog socket otherwise, never openlog(),
// which would rename the host program's own lines. A problem is logged with what to do,
// once for as long as it lasts, so that a retried failure does not flood the log; a
// different message of the same kind is a new problem.
enum class UserProblem { DeviceNodeAccess, DriverModule, SoundCard, Keystrokes, RuntimeFolder, kCount };

// true when this call logged it, false when the same message was logged before.
bool logUserProblemOnce(UserProblem problem, const std::string& message);

// The problem went away: its next occurrence is logged again.
void clearUserProblem(UserProblem problem);

// A warning that is not a lasting condition (a program that failed to start).
void logWarning(const std::string& message);

// Every line from now on goes to standard error as well: for a daemon whose standard error
// is its log file, where its user looks first.
void copyLogToStandardError();

// The sockets the log is written to: the journal's native one, then syslog's. Tests
// point them at listeners of their own; nothing else changes them.
struct SystemLogSockets {
  std::filesystem::path journal = "/run/systemd/journal/socket";
  std::filesystem::path syslog = "/dev/log";
};
void setSystemLogSockets(const SystemLogSockets& sockets);

// An exported call that failed for want of a resource ("VXT_Open", "out of memory"). It
// allocates nothing, so it can tell of an allocation that failed.
void logCallFailure(const char* call, const char* what) noexcept;

}  // namespace vxt::platform
