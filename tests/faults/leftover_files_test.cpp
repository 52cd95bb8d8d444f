// Processes killed outright leave window nodes, titles and liveness files in the runtime
// folder; the next process to start removes them, and only them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/SharedState.h"
#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "faults/support/FaultHelpers.h"
#include "platform/core/UniqueFd.h"
#include "platform/windows/WindowDirectory.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;

bool answers(const fs::path& node) {
  std::error_code ec;
  auto address = platform::socketAddress(node, ec);
  platform::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0));
  return address && fd && ::connect(fd.get(), address->get(), address->length) == 0;
}

// Looked at without removing anything, unlike LivenessLock::isHeld.
bool isHeld(const fs::path& file) {
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  return fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
}

// Entries of the runtime folder and its window folder that belong to no live process.
std::vector<std::string> deadEntries() {
  std::vector<std::string> dead;
  const std::string liveness = std::string(api::kSectionName) + ".live-";
  for (const auto& entry : fs::directory_iterator(velmoraFolder())) {
    std::string name = entry.path().filename();
    if (name.rfind(liveness, 0) == 0 && !isHeld(entry.path())) dead.push_back(name);
  }
  const fs::path win = velmoraFolder() / "win";
  for (const auto& entry : fs::directory_iterator(win)) {
    std::string name = entry.path().filename();
    fs::path node = entry.is_symlink() ? win / name.substr(name.rfind('-') + 1) : entry.path();
    if (!answers(node)) dead.push_back("win/" + name);
  }
  return dead;
}

class LeftoverFilesTest : public VirtualConsoleFixture {};

TEST_F(LeftoverFilesTest, KilledClientsLeaveNothingAfterTheNextStart) {
  ClientProcess survivor;
  ASSERT_EQ(survivor.open(kPanelMessage).result, VXT_OK);
  for (int i = 0; i < 6; ++i) {
    ClientProcess victim;
    ASSERT_EQ(victim.open(kPanelMessage).result, VXT_OK);
    if (i % 2) {
      ASSERT_EQ(survivor.get("echo-reverb").first, VXT_OK);
    }
    victim.kill();
  }
  // One whose serial the block no longer names (the block was made afresh since).
  std::ofstream(velmoraFolder() / (std::string(api::kSectionName) + ".live-999999"));
  std::vector<std::string> left = deadEntries();
  ASSERT_FALSE(left.empty()) << "the killed clients left nothing; the case is not tried";

  ClientProcess next;
  ASSERT_EQ(next.open(kPanelMessage).result, VXT_OK);
  EXPECT_EQ(deadEntries(), std::vector<std::string>());
  EXPECT_EQ(survivor.get("echo-reverb").first, VXT_OK);
  EXPECT_EQ(next.get("echo-reverb").first, VXT_OK);
}

}  // namespace
}  // namespace vxt::test
