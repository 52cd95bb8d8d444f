#pragma once
#include <cstdint>
#include <filesystem>

namespace vxt::platform {

// Resources of a program or shared object (the analogue of a module's resource
// section): files in the folder "<module stem>.resources", an icon resource being
// "<id>.png" there. The folder is beside the module in a build tree and in the
// installation's <datadir>/velmora once installed (InstallationLayout.h).

// The file of the loaded module holding `address`; empty when it cannot be told.
std::filesystem::path moduleFileOf(const void* address);

std::filesystem::path iconResourceFile(const std::filesystem::path& module, std::uint32_t id);

// LoadIcon of a module's own icon: `id` when the module has that icon (a regular
// file), else 0.
std::uint32_t loadIconResource(const std::filesystem::path& module, std::uint32_t id);

}  // namespace vxt::platform
