#pragma once
#include <filesystem>
#include <system_error>

namespace vxt::platform {

// The per-user folder that holds every named object of the system (shared block,
// mutex, message windows): $XDG_RUNTIME_DIR/velmora, or /tmp/velmora-<uid> without
// that variable. Created 0700 when missing; refused (empty path, ec set) when it
// belongs to another user, is not a directory, or is open to group or others.
std::filesystem::path runtimeDirectory(std::error_code& ec);

// Checks an existing folder the same way; used for subfolders of the runtime folder.
std::error_code ensurePrivateDirectory(const std::filesystem::path& dir);

}  // namespace vxt::platform
