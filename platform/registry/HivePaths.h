#pragma once
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vxt::platform {

// $VXT_REGISTRY_USER, else ${XDG_CONFIG_HOME:-~/.config}/velmora/user.reg.
std::filesystem::path userHivePath();

// The layers of the machine hive, read in order, the first one taking the writes:
// the ':'-separated files of $VXT_REGISTRY_MACHINE (at most kMaxMachineLayers, empty
// entries skipped), else the installation's own hive alone.
constexpr std::size_t kMaxMachineLayers = 4;
std::vector<std::filesystem::path> machineHivePaths();
std::vector<std::filesystem::path> parseMachineHiveList(std::string_view list);

// <sysconfdir>/velmora/system.reg of the installation this code was loaded from.
std::filesystem::path installedMachineHivePath();

}  // namespace vxt::platform
