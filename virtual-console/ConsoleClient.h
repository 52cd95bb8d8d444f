#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vxt::console {

struct ConsoleReply {
  bool ok = false;
  std::string text;
};

// One command to a running virtual console over its control socket; empty when
// no console answers there.
std::optional<ConsoleReply> sendConsoleCommand(const std::filesystem::path& controlSocket,
                                               const std::vector<std::string>& args, int timeoutMs = 5000);

struct ConsoleStop {
  enum class Outcome { Ended, NotRunning, StillRunning } outcome = Outcome::NotRunning;
  long pid = -1;  // the daemon's process
};

// Asks the console to stop and waits until its process has ended (its folder is then as
// it left it), at most timeoutMs in all.
ConsoleStop stopConsole(const std::filesystem::path& controlSocket, int timeoutMs);

}  // namespace vxt::console
