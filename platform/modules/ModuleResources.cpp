#include "platform/modules/ModuleResources.h"

#include <dlfcn.h>
#include <link.h>

#include <string>

#include "platform/modules/InstallationLayout.h"
#include "platform/process/Daemon.h"

namespace vxt::platform {

std::filesystem::path moduleFileOf(const void* address) {
  Dl_info info{};
  link_map* object = nullptr;
  if (!::dladdr1(address, &info, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) || !object) return {};
  // The program itself has no name in the link map; dladdr would give argv[0].
  if (!object->l_name || !*object->l_name) return currentExecutable();
  return object->l_name;
}

std::filesystem::path iconResourceFile(const std::filesystem::path& module, std::uint32_t id) {
  const std::string folder = module.stem().string() + ".resources";
  const std::string icon = std::to_string(id) + ".png";
  if (auto data = installationDataDir(module)) return *data / folder / icon;
  return module.parent_path() / folder / icon;
}

std::uint32_t loadIconResource(const std::filesystem::path& module, std::uint32_t id) {
  std::error_code ec;
  if (module.empty() || !std::filesystem::is_regular_file(iconResourceFile(module, id), ec)) return 0;
  return id;
}

}  // namespace vxt::platform
