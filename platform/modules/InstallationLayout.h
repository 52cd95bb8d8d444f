#pragma once
#include <filesystem>
#include <optional>

namespace vxt::platform {

// Where an installation keeps its parts, found from one of its installed files, so that
// an installed tree works in any prefix (cmake --install --prefix DIR).

// The prefix of the installation holding `module`: a program in its bindir, a library in
// its libdir or a module in libdir/velmora. nullopt outside such a layout (a build tree).
std::optional<std::filesystem::path> installationPrefix(const std::filesystem::path& module);

// Its sysconfdir: /etc for the prefix /usr, else <prefix>/etc; the configured one for a
// module outside an installation.
std::filesystem::path installationSysconfDir(const std::filesystem::path& module);

// Its libdir; nullopt outside an installation.
std::optional<std::filesystem::path> installationLibDir(const std::filesystem::path& module);

// <datadir>/velmora of the installation holding `module`; nullopt outside one.
std::optional<std::filesystem::path> installationDataDir(const std::filesystem::path& module);

}  // namespace vxt::platform
