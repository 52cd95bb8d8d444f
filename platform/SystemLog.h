#pragma once
#include <string>

namespace vxt::platform {

// Problems only the user can fix, for the system log under the ident "vxtapi": the
// journal where it runs (it serves syslog's socket), syslog otherwise. Each kind is
// logged once per process, with what to do, so that a repeated failure does not flood
// the log.
enum class UserProblem { DeviceNodeAccess, DriverModule, SoundCard, Keystrokes, kCount };

// true when this call logged it, false when it was logged before.
bool logUserProblemOnce(UserProblem problem, const std::string& message);

}  // namespace vxt::platform
