#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace vxt::console {

// The folder that holds the virtual console: the device tree, its state files and
// its control socket. VXT_DEVICE_ROOT names it for every program pointed at it;
// without it, <runtime>/virtual-console. `problem`, when given, tells which runtime folder
// could not be used and whose it is (runtimeDirectory).
std::filesystem::path defaultConsoleRoot(std::error_code& ec, std::string* problem = nullptr);

}  // namespace vxt::console
