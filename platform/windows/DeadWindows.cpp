#include "platform/windows/DeadWindows.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/UniqueFd.h"
#include "platform/windows/WindowDirectory.h"

namespace vxt::platform {

namespace {

constexpr std::string_view kTitlePrefix = "title-";
// A node is published within microseconds of its bind; one pending for longer was left.
constexpr std::chrono::seconds kPendingLifetime{60};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A node without a listener: its process ended (a window listens before it is published).
bool refusesConnections(const std::filesystem::path& node) {
  std::error_code ec;
  std::optional<SocketAddress> address = socketAddress(node, ec);
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!address || !fd) return false;
  return ::connect(fd.get(), address->get(), address->length) != 0 && errno == ECONNREFUSED;
}

bool isOlderThan(const std::filesystem::path& node, std::chrono::seconds age) {
  struct stat st {};
  return ::lstat(node.c_str(), &st) == 0 && st.st_mtime < ::time(nullptr) - time_t(age.count());
}

}  // namespace

void removeDeadWindows() {
  std::error_code ec;
  const std::filesystem::path dir = windowDirectory(ec);
  if (ec) return;
  std::set<WindowHandle> dead;
  std::vector<std::filesystem::path> titles;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& entry = it->path();
    const std::string name = entry.filename().native();
    if (std::optional<WindowHandle> handle = parseHandleName(name)) {
      if (refusesConnections(entry)) dead.insert(*handle);
    } else if (startsWith(name, kTitlePrefix)) {
      titles.push_back(entry);
    } else if (startsWith(name, kPendingNodePrefix) && isOlderThan(entry, kPendingLifetime) &&
               refusesConnections(entry)) {
      ::unlink(entry.c_str());
    }
  }
  // Titles first: once a node is gone, a new window may take its handle.
  for (const std::filesystem::path& title : titles) {
    const std::string name = title.filename().native();
    std::optional<WindowHandle> handle = parseHandleName(name.substr(name.rfind('-') + 1));
    if (!handle) continue;
    struct stat st {};
    if (dead.count(*handle) || ::lstat((dir / handleName(*handle)).c_str(), &st) != 0) ::unlink(title.c_str());
  }
  for (WindowHandle handle : dead) ::unlink((dir / handleName(handle)).c_str());
}

}  // namespace vxt::platform
