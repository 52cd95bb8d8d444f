#include "platform/modules/InstallationLayout.h"

#include <algorithm>
#include <vector>

namespace vxt::platform {

namespace {

// `path` with the trailing components `tail` removed; empty when it does not end so.
std::filesystem::path withoutTail(const std::filesystem::path& path, const std::filesystem::path& tail) {
  std::vector<std::filesystem::path> parts(path.begin(), path.end());
  std::vector<std::filesystem::path> tailParts(tail.begin(), tail.end());
  // The root itself is no prefix.
  if (tailParts.empty() || tailParts.size() + 1 >= parts.size()) return {};
  if (!std::equal(tailParts.begin(), tailParts.end(), parts.end() - tailParts.size())) return {};
  std::filesystem::path head;
  for (auto it = parts.begin(); it != parts.end() - tailParts.size(); ++it) head /= *it;
  return head;
}

}  // namespace

std::optional<std::filesystem::path> installationPrefix(const std::filesystem::path& module) {
  const std::filesystem::path dir = module.parent_path().lexically_normal();
  const std::filesystem::path libdir = VXT_INSTALL_LIBDIR_RELATIVE;
  for (const std::filesystem::path& tail :
       {std::filesystem::path(VXT_INSTALL_BINDIR_RELATIVE), libdir, libdir / "velmora"}) {
    std::filesystem::path prefix = withoutTail(dir, tail);
    if (!prefix.empty()) return prefix;
  }
  return std::nullopt;
}

std::filesystem::path installationSysconfDir(const std::filesystem::path& module) {
  auto prefix = installationPrefix(module);
  if (!prefix) return VXT_INSTALL_FULL_SYSCONFDIR;
  return *prefix == "/usr" ? std::filesystem::path("/etc") : *prefix / VXT_INSTALL_SYSCONFDIR_RELATIVE;
}

std::optional<std::filesystem::path> installationLibDir(const std::filesystem::path& module) {
  auto prefix = installationPrefix(module);
  if (!prefix) return std::nullopt;
  return *prefix / VXT_INSTALL_LIBDIR_RELATIVE;
}

std::optional<std::filesystem::path> installationDataDir(const std::filesystem::path& module) {
  auto prefix = installationPrefix(module);
  if (!prefix) return std::nullopt;
  return *prefix / VXT_INSTALL_DATADIR_RELATIVE / "velmora";
}

}  // namespace vxt::platform
