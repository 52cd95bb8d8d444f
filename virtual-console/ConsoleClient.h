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

}  // namespace vxt::console
