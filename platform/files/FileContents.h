#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace vxt::platform {

// The whole content of a regular file of at most `limit` bytes; errc::file_too_large
// above it (the size is checked while reading, not taken from the file's metadata).
std::error_code readFileLimited(const std::filesystem::path& path, size_t limit, std::string& out);

// Replaces the file with `data` so that readers see the old or the new content, never a
// part: a temporary file in the same folder with `mode`, fsync, rename, fsync of the folder.
// `mayRename`, when given, is asked just before the rename; false gives up with
// operation_canceled and leaves the file as it was.
std::error_code replaceFileAtomically(const std::filesystem::path& path, std::string_view data, mode_t mode,
                                      const std::function<bool()>& mayRename = {});

// Removes the temporary files of replaceFileAtomically(path) older than `age`: a writer
// killed before its rename leaves one behind.
void removeAbandonedTemporaries(const std::filesystem::path& path, std::chrono::seconds age);

// Creates the missing folders of `dir` with `mode` (existing ones are left as they are).
std::error_code createDirectories(const std::filesystem::path& dir, mode_t mode);

}  // namespace vxt::platform
