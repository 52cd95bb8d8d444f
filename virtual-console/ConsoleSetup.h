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

// Writes the ALSA configuration that gives the console's card names, "voxtrel:CARD=0",
// to its plugins, which are found as the driver module is.
std::error_code writeAlsaConfig(const ConsoleTree& tree);

// Points this process's ALSA and device lookups at the console, as the
// environment of environmentText does.
void pointAtConsole(const ConsoleTree& tree);

// The shell assignments that point a program at the console: its device root, its ALSA
// configuration, and its machine hive (the driver registration) as a layer in front of
// the installation's own, which stays visible. The per-user hive is left alone. nullopt
// when a hive path holds ':', which the layer list cannot carry. For the USB form, whose
// devices are the system's, the hive alone.
std::optional<std::string> environmentText(const ConsoleTree& tree, bool virtualDevices = true);

}  // namespace vxt::console
