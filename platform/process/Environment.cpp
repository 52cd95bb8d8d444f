#include "platform/process/Environment.h"

#include <cstdlib>

namespace vxt::platform {

void setEnvironmentVariable(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace vxt::platform
