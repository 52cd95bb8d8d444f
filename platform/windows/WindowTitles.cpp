/*
 * Publishes window titles as symbolic links in the window directory and finds a window by
 * searching them. An entry's name starts with a hash of the title, so a search skips other titles
 * by name alone; the link's text then settles hash collisions. An entry by itself does not prove
 * that its window lives, so the search also tries to reach the handle and clears away what an
 * ended process left.
 */
#include "platform/windows/WindowTitles.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/windows/ProcessInbox.h"
#include "platform/windows/WindowConnections.h"

namespace vxt::platform {
namespace {

// The hash is zero-padded to 16 digits, so the prefix always has 6 + 16 + 1 = 23 characters and
// the handle's name starts right after it. Bytes are taken as unsigned so that values above 127
// are not sign-extended into the hash.
std::string titlePrefix(std::string_view title) {
  uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : title) hash = (hash ^ c) * 0x100000001b3ull;
  char text[32];
  std::snprintf(text, sizeof text, "title-%016llx-", static_cast<unsigned long long>(hash));
  return text;
}

std::filesystem::path entryPath(const std::filesystem::path& dir, std::string_view title, WindowHandle handle) {
  return dir / (titlePrefix(title) + handleName(handle));
}

// readlink adds no terminator, so the text is measured by n. An entry that has vanished or is not
// a link gives -1 and counts as no match.
bool entryHoldsTitle(const std::filesystem::path& entry, std::string_view title) {
  char target[PATH_MAX];
  ssize_t n = ::readlink(entry.c_str(), target, sizeof target);
  return n >= 0 && std::string_view(target, size_t(n)) == title;
}

}  // namespace

std::error_code registerTitle(const std::filesystem::path& dir, std::string_view title, WindowHandle handle) {
  // symlink takes a C string: a NUL would cut the stored text short while the hash covered the
  // whole title, and the entry could never match.
  if (title.empty() || title.find('\0') != std::string_view::npos)
    return std::make_error_code(std::errc::invalid_argument);
  if (title.size() >= PATH_MAX) return std::make_error_code(std::errc::filename_too_long);
  const std::string target(title);
  const std::filesystem::path entry = entryPath(dir, title, handle);
  if (::symlink(target.c_str(), entry.c_str()) == 0) return {};
  if (errno != EEXIST) return {errno, std::system_category()};
  // The caller owns the handle's node, so an entry naming the handle is a leftover.
  ::unlink(entry.c_str());
  if (::symlink(target.c_str(), entry.c_str()) != 0) return {errno, std::system_category()};
  return {};
}

void unregisterTitle(const std::filesystem::path& dir, std::string_view title, WindowHandle handle) {
  ::unlink(entryPath(dir, title, handle).c_str());
}

WindowHandle findWindow(std::string_view title, std::error_code& ec) {
  std::filesystem::path dir = windowDirectory(ec);
  if (ec) return 0;
  const std::string prefix = titlePrefix(title);
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().native();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::optional<WindowHandle> handle = parseHandleName(std::string_view(name).substr(prefix.size()));
    if (!handle || !entryHoldsTitle(it->path(), title)) continue;
    std::error_code reached = WindowConnections::process().reach(*handle);
    if (reached == std::errc::connection_refused || reached == std::errc::no_such_file_or_directory) {
      // The title goes first: once the node is gone, a new window may take the handle.
      ::unlink(it->path().c_str());
      // A refused connection means the node file is still there with no listener, so it and the
      // inbox leftovers go too. When the node was already missing, only the title is removed.
      if (reached == std::errc::connection_refused) {
        ProcessInbox::removeLeftovers(dir, *handle);
        ::unlink((dir / handleName(*handle)).c_str());
      }
      continue;
    }
    // Other failures do not show that the process ended, so the entry stays and the search moves
    // on.
    if (reached && reached != std::errc::resource_unavailable_try_again) continue;
    ec.clear();
    return *handle;  // answering, or alive with a full queue
  }
  // An error from reading the directory keeps its own code; "no such file" is reported only after
  // a complete search.
  if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
  return 0;
}

}  // namespace vxt::platform
