#include "virtual-console/ConsoleClient.h"

#include "platform/sockets/PacketSocket.h"

namespace vxt::console {

std::optional<ConsoleReply> sendConsoleCommand(const std::filesystem::path& controlSocket,
                                               const std::vector<std::string>& args, int timeoutMs) {
  std::error_code ec;
  platform::UniqueFd fd = platform::connectPacket(controlSocket, ec);
  if (!fd) return std::nullopt;
  std::vector<uint8_t> request;
  for (const std::string& a : args) {
    request.insert(request.end(), a.begin(), a.end());
    request.push_back(0);
  }
  if (platform::sendPacket(fd.get(), request, timeoutMs)) return std::nullopt;
  std::vector<uint8_t> reply = platform::receivePacket(fd.get(), 1 << 20, timeoutMs, ec);
  if (ec || reply.empty()) return std::nullopt;
  return ConsoleReply{reply[0] == 0, std::string(reply.begin() + 1, reply.end())};
}

}  // namespace vxt::console
