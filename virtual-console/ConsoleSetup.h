#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "virtual-console/ConsoleTree.h"

namespace vxt::console {

// The driver module next to the program (a build tree) or where it is installed
// relative to the program.
std::filesystem::path driverModulePath();

// Registers the driver module in the console's machine hive, so that programs
// pointed at the console create their driver control object from it.
std::error_code registerDriver(const ConsoleTree& tree, std::string* detail);

// The shell assignments that point a program at the console: its device root, and its
// machine hive (the driver registration) as a layer in front of the installation's own,
// which stays visible. The per-user hive is left alone. nullopt when a hive path holds
// ':', which the layer list cannot carry.
std::optional<std::string> environmentText(const ConsoleTree& tree);

}  // namespace vxt::console
