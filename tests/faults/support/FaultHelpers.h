#pragma once
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>

namespace vxt::test {

// The user id the checks of other users run as (nobody).
inline constexpr uid_t kOtherUser = 65534;

// Runs `check` in a forked child as kOtherUser; its return value, or -1 when the child
// did not end normally within 30 s.
int runAsOtherUser(const std::function<int()>& check);

// Runs `check` in a forked child whose address space may grow by only `headroom` bytes, so
// that an allocation of a size a file merely claims fails there. -1 as above.
int runWithAddressSpaceHeadroom(size_t headroom, const std::function<int()>& check);

// The pid of the running `vxt-console start` daemon of `root`, or -1.
pid_t consoleDaemonPid(const std::filesystem::path& root);

// The user's runtime folder as the library names it ($XDG_RUNTIME_DIR/velmora).
std::filesystem::path velmoraFolder();

}  // namespace vxt::test
