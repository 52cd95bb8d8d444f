#pragma once
#include <filesystem>
#include <system_error>

namespace vxt::platform {

enum class DaemonSide { Caller, Daemon, Failed };

// Detaches a daemon from the calling process: a new session, no controlling
// terminal, working folder "/", standard input from /dev/null and standard
// output and error appended to logFile. Returns Caller in the calling process
// (once the intermediate child is reaped) and Daemon in the daemon.
DaemonSide daemonize(const std::filesystem::path& logFile, std::error_code& ec);

// The path of the running program.
std::filesystem::path currentExecutable();

}  // namespace vxt::platform
