#pragma once
#include <string>

namespace vxt::skin {

// The path of `name` inside `folder` (which ends with the path separator) as a system
// whose file names ignore case finds it: the exact name when it exists, else the one entry
// equal to it ignoring case, else the first of several in byte order, with warning 1512.
// When nothing matches, the exact path, so that the caller reports it as missing.
std::string ResolveSkinFile(const std::string& folder, const std::string& name);

}  // namespace vxt::skin
