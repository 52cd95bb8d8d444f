#pragma once
#include <optional>
#include <string>

namespace vxt::platform {

// Sets `name` to `value` in this process's environment, which the programs it starts
// inherit.
void setEnvironmentVariable(const std::string& name, const std::string& value);
// The value of `name` in this process's environment; nothing when it is unset or empty.
std::optional<std::string> environmentVariable(const char* name);

}  // namespace vxt::platform
