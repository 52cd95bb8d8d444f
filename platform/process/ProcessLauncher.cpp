#include "platform/process/ProcessLauncher.h"

#include "platform/process/ChildReaper.h"
#include "platform/process/CommandLine.h"

#include <spawn.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace vxt::platform {

namespace {

// posix_spawn's attribute and file-action objects, released on every path.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawnattr_init(&attr_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // A descriptor opened without O_CLOEXEC anywhere in the process (a library, a
  // racing thread) must not leak into the child: close everything above stderr.
  // Signals blocked or ignored by the calling thread are not the child's business.
  int prepare() {
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    if (int rc = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1)) return rc;
    if (int rc = posix_spawnattr_setsigmask(&attr_, &none)) return rc;
    if (int rc = posix_spawnattr_setsigdefault(&attr_, &all)) return rc;
    return posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

bool hasEmbeddedNul(const std::string& s) { return s.find('\0') != std::string::npos; }

bool isExecutableFile(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

// What posix_spawnp would run for `program`: the name itself when it has a slash,
// otherwise the first match in PATH (glibc's default when PATH is unset).
bool namesExecutable(const std::string& program) {
  if (program.find('/') != std::string::npos) return isExecutableFile(program);
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/bin:/usr/bin";
  for (;;) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    if (isExecutableFile(std::filesystem::path(dir.empty() ? "." : dir) / program)) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

LaunchResult launchProcess(const std::vector<std::string>& arguments, Reaping reaping) {
  // An argument with a NUL would silently arrive cut short.
  if (arguments.empty() || std::any_of(arguments.begin(), arguments.end(), hasEmbeddedNul))
    return {std::make_error_code(std::errc::invalid_argument)};

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& arg : arguments) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  SpawnSettings settings;
  if (int rc = settings.prepare()) return {std::error_code(rc, std::system_category())};

  // glibc reports a failed exec as the result of posix_spawnp (and collects that
  // child itself), so a non-zero result means nothing runs.
  pid_t pid = -1;
  if (int rc = ::posix_spawnp(&pid, argv[0], settings.actions(), settings.attr(), argv.data(), environ))
    return {std::error_code(rc, std::system_category())};

  if (reaping == Reaping::Background) reapInBackground(pid);
  return {{}, pid};
}

LaunchResult launchCommandLine(std::string_view commandLine, Reaping reaping) {
  const std::vector<std::string> arguments = splitCommandLine(commandLine, namesExecutable);
  if (arguments.empty()) return {std::make_error_code(std::errc::invalid_argument)};
  return launchProcess(arguments, reaping);
}

}  // namespace vxt::platform
