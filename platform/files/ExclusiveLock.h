#pragma once
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/core/UniqueFd.h"

namespace vxt::platform {

// An exclusive flock on the lock file at `path`, held until the descriptor closes. The file
// is created 0600 (an existing one is made 0600 when ours), so no other user can open it to
// take the lock. The wait lasts at most `wait`, then fails with timed_out. The lock granted
// is always on the file still at the path: one deleted or replaced while we waited is
// opened and locked again, so a removed lock file never lets two holders in.
UniqueFd lockExclusive(const std::filesystem::path& path, std::chrono::milliseconds wait, std::error_code& ec);

// Whether the lock file held open by `fd` is still the one at `path`. Once it was removed,
// the next writer locks a new file beside us, so a holder checks again before it commits.
bool isStillAt(const UniqueFd& fd, const std::filesystem::path& path);

}  // namespace vxt::platform
