#include "virtual-console/ConsoleClient.h"

#include <chrono>

#include "platform/core/WaitReadable.h"
#include "platform/process/ProcessHandle.h"
#include "platform/sockets/PacketSocket.h"

namespace vxt::console {

namespace {

std::vector<uint8_t> requestPacket(const std::vector<std::string>& args) {
  std::vector<uint8_t> request;
  for (const std::string& a : args) {
    request.insert(request.end(), a.begin(), a.end());
    request.push_back(0);
  }
  return request;
}

}  // namespace

std::optional<ConsoleReply> sendConsoleCommand(const std::filesystem::path& controlSocket,
                                               const std::vector<std::string>& args, int timeoutMs) {
  std::error_code ec;
  platform::UniqueFd fd = platform::connectPacket(controlSocket, ec);
  if (!fd) return std::nullopt;
  if (platform::sendPacket(fd.get(), requestPacket(args), timeoutMs)) return std::nullopt;
  std::vector<uint8_t> reply = platform::receivePacket(fd.get(), 1 << 20, timeoutMs, ec);
  if (ec || reply.empty()) return std::nullopt;
  return ConsoleReply{reply[0] == 0, std::string(reply.begin() + 1, reply.end())};
}

// The daemon answers before it takes its device folder apart; its process handle, taken
// while the connection holds it alive, tells when it is done.
ConsoleStop stopConsole(const std::filesystem::path& controlSocket, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto left = [&] {
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return ms > 0 ? int(ms) : 0;
  };
  std::error_code ec;
  platform::UniqueFd fd = platform::connectPacket(controlSocket, ec);
  if (!fd) return {};
  ConsoleStop stop{ConsoleStop::Outcome::StillRunning, platform::peerPid(fd.get())};
  platform::UniqueFd process = platform::openProcessHandle(static_cast<pid_t>(stop.pid));
  if (platform::sendPacket(fd.get(), requestPacket({"stop"}), left())) return stop;
  const bool answered = !platform::receivePacket(fd.get(), 1 << 20, left(), ec).empty();
  // Without a process handle (a kernel before 5.3) the answer is all there is to go by.
  if (process ? platform::waitReadable(process.get(), left()) : answered) stop.outcome = ConsoleStop::Outcome::Ended;
  return stop;
}

}  // namespace vxt::console
