#pragma once
#include <string>

namespace vxt::platform {

// Sets `name` to `value` in this process's environment, which the programs it starts
// inherit.
void setEnvironmentVariable(const std::string& name, const std::string& value);

}  // namespace vxt::platform
