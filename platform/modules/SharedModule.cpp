#include "platform/modules/SharedModule.h"

#include <dlfcn.h>

namespace vxt::platform {

std::unique_ptr<SharedModule> SharedModule::load(const std::string& path, std::error_code& ec, std::string* detail) {
  ec.clear();
  // Only a path is accepted: a bare name would be searched in the library path,
  // which is not what a registered module path means.
  if (path.empty() || path.front() != '/') {
    ec = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (detail) *detail = ::dlerror();
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return nullptr;
  }
  return std::unique_ptr<SharedModule>(new SharedModule(handle));
}

SharedModule::~SharedModule() { ::dlclose(handle_); }

void* SharedModule::symbol(const char* name) const { return ::dlsym(handle_, name); }

}  // namespace vxt::platform
