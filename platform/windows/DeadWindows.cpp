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
#include "platform/windows/ProcessInbox.h"
#include "platform/windows/WindowDirectory.h"

namespace vxt::platform {

namespace {

constexpr std::string_view kTitlePrefix = "title-";
// A node is published within microseconds of its bind; one pending for longer was left.
constexpr std::chrono::seconds kPendingLifetime{60};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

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
  std::vector<std::filesystem::path> named;  // titles and inbox links, named after a handle
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& entry = it->path();
    const std::string name = entry.filename().native();
    if (std::optional<WindowHandle> handle = parseHandleName(name)) {
      if (refusesConnections(entry)) dead.insert(*handle);
    } else if (startsWith(name, kTitlePrefix) || startsWith(name, ProcessInbox::kLinkPrefix)) {
      named.push_back(entry);
    } else if (startsWith(name, ProcessInbox::kNodePrefix) && refusesConnections(entry)) {
      ::unlink(entry.c_str());
    } else if (startsWith(name, kPendingNodePrefix) && isOlderThan(entry, kPendingLifetime) &&
               refusesConnections(entry)) {
      ::unlink(entry.c_str());
    }
  }
  // Titles and inbox links first: once a node is gone, a new window may take its handle.
  for (const std::filesystem::path& entry : named) {
    const std::string name = entry.filename().native();
    std::optional<WindowHandle> handle = parseHandleName(name.substr(name.rfind('-') + 1));
    if (!handle) continue;
    struct stat st {};
    if (dead.count(*handle) || ::lstat((dir / handleName(*handle)).c_str(), &st) != 0) ::unlink(entry.c_str());
  }
  for (WindowHandle handle : dead) ::unlink((dir / handleName(handle)).c_str());
}

}  // namespace vxt::platform
