#pragma once
#include <sys/types.h>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vxt::platform {

// Who collects the started child's exit status.
enum class Reaping {
  Background,  // the process-wide reaper (ChildReaper.h): start and forget
  ByCaller,    // the caller must waitpid(pid) itself
};

struct LaunchResult {
  std::error_code error;  // empty when the program was started
  pid_t pid = -1;         // the child, when started
  explicit operator bool() const { return !error; }
};

// Starts arguments[0] with the argument vector `arguments`, in our environment and
// working directory. No shell is involved: every argument reaches the program exactly
// as given. A program name containing a slash is used as it stands (relative to the
// working directory); one without a slash is searched in PATH (posix_spawnp; glibc
// searches /bin:/usr/bin when PATH is unset). The child keeps only descriptors 0 to 2,
// whatever their close-on-exec flag, and starts with an empty signal mask and default
// signal dispositions. A program that cannot be executed (missing, not executable,
// not a valid binary) is an error, never a started child. No arguments:
// errc::invalid_argument.
LaunchResult launchProcess(const std::vector<std::string>& arguments, Reaping reaping = Reaping::Background);

// Splits a stored command line with splitCommandLine() and starts it as above. An
// unquoted program path with spaces is found as Windows finds it, except that the
// longest prefix of the line that names an executable file wins (PATH is searched for
// a prefix without a slash), so that a shorter planted file cannot take its place.
// A blank line: errc::invalid_argument.
LaunchResult launchCommandLine(std::string_view commandLine, Reaping reaping = Reaping::Background);

}  // namespace vxt::platform
