#pragma once
#include <filesystem>

namespace vxt::platform {

// $VXT_REGISTRY_USER, else ${XDG_CONFIG_HOME:-~/.config}/velmora/user.reg.
std::filesystem::path userHivePath();

// $VXT_REGISTRY_MACHINE, else /etc/velmora/system.reg.
std::filesystem::path machineHivePath();

}  // namespace vxt::platform
