#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace vxt::platform {

// A private folder made with mkdtemp as `pattern` (ending in XXXXXX), so that no one can
// have made it first, and recorded as the symbolic link `link` in a folder only this user
// can write, so that every process of the user finds the same one. It is made again when
// the recorded one is gone (after a reboot) or no longer private. Processes that ask at
// once agree, through a lock on the link's folder.
std::filesystem::path recordPrivateFolder(const std::filesystem::path& link, const std::string& pattern,
                                          std::error_code& ec);

// The folder `link` records while it is still there and private; empty otherwise.
std::filesystem::path recordedPrivateFolder(const std::filesystem::path& link);

}  // namespace vxt::platform
