#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace vxt::platform {

// The per-user folder that holds every named object of the system (shared block, mutex,
// message windows, the virtual console's default root), the same for every process of
// the user: $XDG_RUNTIME_DIR/velmora; without that variable <login runtime folder>/velmora
// when the login manager made /run/user/<uid> (only root can make folders there), else
// /tmp/velmora-<uid>. Created 0700 when missing; refused (empty path, ec set) when it is
// not a folder of ours closed to group and others. The one in /tmp that another user made
// first is passed over for a private folder that no one can make first
// (recordedPrivateFolder, named by <state home>/velmora/runtime-<host>).
//
// `problem` names the folder that could not be used and whose it is, also when another
// one is used instead; empty otherwise. The system log gets it once.
std::filesystem::path runtimeDirectory(std::error_code& ec, std::string& problem);
std::filesystem::path runtimeDirectory(std::error_code& ec);

// Makes `dir` 0700 when missing and checks it as checkPrivateDirectory does; used for
// subfolders of the runtime folder.
std::error_code ensurePrivateDirectory(const std::filesystem::path& dir);
// not_a_directory (a symbolic link included) or permission_denied (another user's, or open
// to group or others), or what lstat says.
std::error_code checkPrivateDirectory(const std::filesystem::path& dir);

}  // namespace vxt::platform
