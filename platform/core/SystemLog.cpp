#include "platform/core/SystemLog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

namespace {

constexpr const char* kIdentifier = "vxtapi";
constexpr int kUserFacility = 1;
constexpr int kWarningPriority = 4;

std::mutex guard;
std::array<std::string, size_t(UserProblem::kCount)> lastLogged;
SystemLogSockets sockets;
bool copyToStandardError = false;

// One datagram to a Unix socket; false when nobody listens there. It allocates nothing.
bool sendDatagram(const std::filesystem::path& path, const char* datagram, size_t size) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& name = path.native();
  if (name.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd) return false;
  return ::sendto(fd.get(), datagram, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                  sizeof(address)) == ssize_t(size);
}

bool sendDatagram(const std::filesystem::path& path, const std::string& datagram) {
  return sendDatagram(path, datagram.data(), datagram.size());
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
  return "<" + std::to_string(kUserFacility * 8 + kWarningPriority) + ">" + stamp + " " + kIdentifier + "[" +
         std::to_string(::getpid()) + "]: " + message;
}

}  // namespace

bool logUserProblemOnce(UserProblem problem, const std::string& message) {
  {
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

void logWarning(const std::string& message) {
  SystemLogSockets target;
  bool copy = false;
  {
    std::lock_guard lock(guard);
    target = sockets;
    copy = copyToStandardError;
  }
  if (copy) {
    const std::string line = std::string(kIdentifier) + "[" + std::to_string(::getpid()) + "]: " + message + "\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  }
  if (sendDatagram(target.journal, journalEntry(message))) return;
  sendDatagram(target.syslog, syslogLine(message));
}

void setSystemLogSockets(const SystemLogSockets& replacement) {
  std::lock_guard lock(guard);
  sockets = replacement;
}

void copyLogToStandardError() {
  std::lock_guard lock(guard);
  copyToStandardError = true;
}

// Both forms are made in buffers on the stack, and the sockets' paths are read in place.
void logCallFailure(const char* call, const char* what) noexcept {
  char entry[768], line[640];
  const int pid = static_cast<int>(::getpid());
  int entrySize =
      std::snprintf(entry, sizeof entry,
                    "MESSAGE=%s failed: %s\nPRIORITY=%d\nSYSLOG_FACILITY=%d\nSYSLOG_IDENTIFIER=%s\nSYSLOG_PID=%d\n",
                    call, what, kWarningPriority, kUserFacility, kIdentifier, pid);
  int lineSize = std::snprintf(line, sizeof line, "<%d>%s[%d]: %s failed: %s", kUserFacility * 8 + kWarningPriority,
                               kIdentifier, pid, call, what);
  entrySize = std::min(entrySize, int(sizeof entry) - 1);
  lineSize = std::min(lineSize, int(sizeof line) - 1);
  std::lock_guard lock(guard);
  if (copyToStandardError) {
    const char* text = std::strchr(line, '>') + 1;  // without the priority
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, text, size_t(line + lineSize - text));
    written = ::write(STDERR_FILENO, "\n", 1);
  }
  if (entrySize > 0 && sendDatagram(sockets.journal, entry, size_t(entrySize))) return;
  if (lineSize > 0) sendDatagram(sockets.syslog, line, size_t(lineSize));
}

}  // namespace vxt::platform
