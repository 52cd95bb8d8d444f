#include "platform/registry/HivePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/modules/InstallationLayout.h"
#include "platform/modules/ModuleResources.h"

namespace vxt::platform {

namespace {

const char* nonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::filesystem::path homeDirectory() {
  if (const char* home = nonEmptyVariable("HOME")) return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::filesystem::path configHome() {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  if (const char* config = nonEmptyVariable("XDG_CONFIG_HOME"); config && config[0] == '/') return config;
  return homeDirectory() / ".config";
}

}  // namespace

std::filesystem::path userHivePath() {
  if (const char* path = nonEmptyVariable("VXT_REGISTRY_USER")) return path;
  return configHome() / "velmora" / "user.reg";
}

std::vector<std::filesystem::path> parseMachineHiveList(std::string_view list) {
  std::vector<std::filesystem::path> layers;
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
    if (!layers.empty()) return layers;
  }
  return {installedMachineHivePath()};
}

std::filesystem::path installedMachineHivePath() {
  static const char anchor = 0;
  // Every registry lookup asks; the module does not move.
  static const std::filesystem::path path = installationSysconfDir(moduleFileOf(&anchor)) / "velmora" / "system.reg";
  return path;
}

}  // namespace vxt::platform
