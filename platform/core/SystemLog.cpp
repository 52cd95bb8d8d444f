/*
 * Writes warnings to the system log by speaking the journal and syslog socket protocols directly.
 * logWarning builds both forms of a message up front and hands them to deliver, which sends the
 * journal form and turns to the syslog one only if that fails. logUserProblemOnce sits in front
 * and drops a message equal to the last one of its kind, until clearUserProblem forgets it.
 * logCallFailure reaches deliver by its own route, with fixed buffers instead of strings.
 */
#include "platform/core/SystemLog.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string_view>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

namespace {

constexpr const char* kIdentifier = "vxtapi";
constexpr int kUserFacility = 1;
constexpr int kWarningPriority = 4;

// Guards the three variables below. It is not recursive, so no function may call deliver while
// holding it.
std::mutex guard;
std::array<std::string, size_t(UserProblem::kCount)> lastLogged;
SystemLogSockets sockets;
bool copyToStandardError = false;

// One datagram to a Unix socket; false when nobody listens there. It allocates nothing.
bool sendDatagram(const std::filesystem::path& path, const char* datagram, size_t size) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& name = path.native();
  // The name must leave room for its terminator, which the copy below includes; a longer path is
  // refused, not cut.
  if (name.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd) return false;
  // MSG_NOSIGNAL keeps a broken connection from raising SIGPIPE in the host program.
  return ::sendto(fd.get(), datagram, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                  sizeof(address)) == ssize_t(size);
}

// A journal field; a value with a newline takes the protocol's length-prefixed form.
void appendField(std::string& out, const char* name, const std::string& value) {
  out += name;
  if (value.find('\n') == std::string::npos) {
    out += '=';
    out += value;
  } else {
    out += '\n';
    uint64_t size = value.size();
    // The length goes out as 64 bits, lowest byte first: 300 is 0x12c, so the bytes are 2c 01 and
    // six zeros.
    for (int byte = 0; byte < 8; ++byte) out += char((size >> (8 * byte)) & 0xff);
    out += value;
  }
  out += '\n';
}

std::string journalEntry(const std::string& message) {
  std::string entry;
  appendField(entry, "MESSAGE", message);
  appendField(entry, "PRIORITY", std::to_string(kWarningPriority));
  appendField(entry, "SYSLOG_FACILITY", std::to_string(kUserFacility));
  appendField(entry, "SYSLOG_IDENTIFIER", kIdentifier);
  appendField(entry, "SYSLOG_PID", std::to_string(::getpid()));
  return entry;
}

// The line syslog() itself writes to /dev/log: "<PRI>Mmm dd hh:mm:ss TAG[PID]: MESSAGE".
std::string syslogLine(const std::string& message) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%b %e %H:%M:%S", &local);
  // The priority number is facility times eight plus severity, here 1 * 8 + 4 = 12, giving "<12>".
  return "<" + std::to_string(kUserFacility * 8 + kWarningPriority) + ">" + stamp + " " + kIdentifier + "[" +
         std::to_string(::getpid()) + "]: " + message;
}

// The one way out: a copy on standard error when asked, then the journal, else syslog. It
// allocates nothing, so that a failed allocation can be told through it.
void deliver(std::string_view entry, std::string_view line, std::string_view text) noexcept {
  std::lock_guard lock(guard);
  if (copyToStandardError) {
    char prefix[32];
    const int size = std::snprintf(prefix, sizeof prefix, "%s[%d]: ", kIdentifier, static_cast<int>(::getpid()));
    // One writev sends prefix, text and newline without joining them in a new buffer. The casts
    // are only for iovec's non-const pointer; writev does not change the data.
    iovec parts[] = {{prefix, size_t(std::max(size, 0))},
                     {const_cast<char*>(text.data()), text.size()},
                     {const_cast<char*>("\n"), 1}};
    [[maybe_unused]] ssize_t written = ::writev(STDERR_FILENO, parts, 3);
  }
  // A missing journal socket shows up as a failed send. The result of the syslog attempt is
  // ignored, as there is nowhere further to report it.
  if (sendDatagram(sockets.journal, entry.data(), entry.size())) return;
  sendDatagram(sockets.syslog, line.data(), line.size());
}

}  // namespace

bool logUserProblemOnce(UserProblem problem, const std::string& message) {
  {
    // The lock covers only the comparison and update; it must be released before logWarning,
    // because deliver takes the same mutex. Of several threads with the same new message, just one
    // gets past the test.
    std::lock_guard lock(guard);
    std::string& last = lastLogged[size_t(problem)];
    if (last == message) return false;
    last = message;
  }
  logWarning(message);
  return true;
}

void clearUserProblem(UserProblem problem) {
  std::lock_guard lock(guard);
  lastLogged[size_t(problem)].clear();
}

void logWarning(const std::string& message) { deliver(journalEntry(message), syslogLine(message), message); }

void setSystemLogSockets(const SystemLogSockets& replacement) {
  std::lock_guard lock(guard);
  sockets = replacement;
}

void copyLogToStandardError() {
  std::lock_guard lock(guard);
  copyToStandardError = true;
}

// The text and both forms are made in buffers on the stack.
void logCallFailure(const char* call, const char* what) noexcept {
  // The outer buffers have room for a full text of 511 characters plus their fixed parts and a
  // ten-digit process id.
  char text[512], entry[768], line[640];
  // snprintf returns the length it wanted, not what it stored: a 600-character text yields 600,
  // capped here to the 511 in the buffer. The same cap is applied to the other two below.
  const int textSize = std::min(std::snprintf(text, sizeof text, "%s failed: %s", call, what), int(sizeof text) - 1);
  const int entrySize = std::snprintf(
      entry, sizeof entry, "MESSAGE=%s\nPRIORITY=%d\nSYSLOG_FACILITY=%d\nSYSLOG_IDENTIFIER=%s\nSYSLOG_PID=%d\n", text,
      kWarningPriority, kUserFacility, kIdentifier, static_cast<int>(::getpid()));
  const int lineSize = std::snprintf(line, sizeof line, "<%d>%s[%d]: %s", kUserFacility * 8 + kWarningPriority,
                                     kIdentifier, static_cast<int>(::getpid()), text);
  if (textSize < 0 || entrySize < 0 || lineSize < 0) return;
  deliver({entry, std::min(size_t(entrySize), sizeof entry - 1)}, {line, std::min(size_t(lineSize), sizeof line - 1)},
          {text, size_t(textSize)});
}

}  // namespace vxt::platform
