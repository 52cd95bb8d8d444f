#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vxt::platform {

// The entries of `folder` whose names equal `name` with ASCII letters compared without
// case, in byte order; empty when the folder cannot be read.
std::vector<std::string> namesIgnoringCase(const std::filesystem::path& folder, const std::string& name);

}  // namespace vxt::platform
