#include "platform/HivePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ModuleResources.h"

namespace vxt::platform {

namespace {

// The pointer refers to the environment itself; callers copy it into a path before anything can
// change the variable.
const char* nonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::filesystem::path homeDirectory() {
  if (const char* home = nonEmptyVariable("HOME")) return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // pw_dir points into buffer, so it is copied into the returned path before buffer goes away.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::filesystem::path configHome() {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  if (const char* config = nonEmptyVariable("XDG_CONFIG_HOME"); config && config[0] == '/') return config;
  return homeDirectory() / ".config";
}

// `path` with the trailing components `tail` removed; empty when it does not end so.
std::filesystem::path withoutTail(const std::filesystem::path& path, const std::filesystem::path& tail) {
  std::vector<std::filesystem::path> parts(path.begin(), path.end());
  std::vector<std::filesystem::path> tailParts(tail.begin(), tail.end());
  if (tailParts.empty() || tailParts.size() >= parts.size()) return {};
  if (!std::equal(tailParts.begin(), tailParts.end(), parts.end() - tailParts.size())) return {};
  std::filesystem::path head;
  for (auto it = parts.begin(); it != parts.end() - tailParts.size(); ++it) head /= *it;
  return head;
}

}  // namespace

std::filesystem::path userHivePath() {
  if (const char* path = nonEmptyVariable("VXT_REGISTRY_USER")) return path;
  return configHome() / "velmora" / "user.reg";
}

std::vector<std::filesystem::path> parseMachineHiveList(std::string_view list) {
  std::vector<std::filesystem::path> layers;
  // "a::b" gives a and b: empty entries do not count towards the limit. Entries after the fourth
  // layer are dropped silently.
  while (layers.size() < kMaxMachineLayers) {
    size_t colon = list.find(':');
    std::string_view entry = list.substr(0, colon);
    if (!entry.empty()) layers.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return layers;
}

std::vector<std::filesystem::path> machineHivePaths() {
  if (const char* list = nonEmptyVariable("VXT_REGISTRY_MACHINE")) {
    auto layers = parseMachineHiveList(list);
    // A list of colons alone has no layers and falls through to the installed hive.
    if (!layers.empty()) return layers;
  }
  return {installedMachineHivePath()};
}

std::filesystem::path installationSysconfDir(const std::filesystem::path& module) {
  const std::filesystem::path dir = module.parent_path().lexically_normal();
  const std::filesystem::path libdir = VXT_INSTALL_LIBDIR_RELATIVE;
  for (const std::filesystem::path& tail : {std::filesystem::path(VXT_INSTALL_BINDIR_RELATIVE), libdir,
                                            libdir / "velmora"}) {
    std::filesystem::path prefix = withoutTail(dir, tail);
    if (prefix.empty()) continue;
    return prefix == "/usr" ? std::filesystem::path("/etc") : prefix / VXT_INSTALL_SYSCONFDIR_RELATIVE;
  }
  return VXT_INSTALL_FULL_SYSCONFDIR;
}

std::filesystem::path installedMachineHivePath() {
  static const char anchor = 0;
  return installationSysconfDir(moduleFileOf(&anchor)) / "velmora" / "system.reg";
}

}  // namespace vxt::platform
