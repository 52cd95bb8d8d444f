#include "platform/ModuleResources.h"

#include <dlfcn.h>
#include <string>

namespace vxt::platform {

std::filesystem::path moduleFileOf(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

std::filesystem::path iconResourceFile(const std::filesystem::path& module, std::uint32_t id) {
  return module.parent_path() / (module.stem().string() + ".resources") / (std::to_string(id) + ".png");
}

std::uint32_t loadIconResource(const std::filesystem::path& module, std::uint32_t id) {
  std::error_code ec;
  // An empty path, moduleFileOf()'s failure result, counts as having no icon. The ec overload
  // turns file system errors into 0 instead of an exception.
  if (module.empty() || !std::filesystem::is_regular_file(iconResourceFile(module, id), ec)) return 0;
  return id;
}

}  // namespace vxt::platform
