// The runtime folder, the mutex file and the block file made unusable: VXT_Open fails at
// once with its code, leaves nothing half-open, and works again once the obstacle is gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "api/SharedState.h"
#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "faults/support/FaultHelpers.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;

struct Obstacle {
  const char* what;
  std::function<void(const fs::path&folder)> make, undo;
  VXTRESULT expected;
};

const fs::path kMutexFile = std::string(api::kMutexName) + ".lock";
const fs::path kBlockFile = std::string(api::kSectionName) + ".shm";

void chownTo(const fs::path& path, uid_t uid) { ASSERT_EQ(::chown(path.c_str(), uid, uid), 0); }

void replaceByFolder(const fs::path& file) {
  fs::remove(file);
  fs::create_directory(file);
}

// Each obstacle is put up after a first open and close, so the client's window exists
// (its node lives in the same folder) and the process has closed its named objects.
const Obstacle kObstacles[] = {
    {"runtime folder open to others (0755)", [](const fs::path& f) { fs::permissions(f, fs::perms(0755)); },
     [](const fs::path& f) { fs::permissions(f, fs::perms(0700)); }, VXT_E_FAIL},
    {"runtime folder of another user", [](const fs::path& f) { chownTo(f, kOtherUser); },
     [](const fs::path& f) { chownTo(f, ::geteuid()); }, VXT_E_FAIL},
    {"runtime folder is a symlink to a private folder",
     [](const fs::path& f) {
       fs::rename(f, f.string() + "-moved");
       fs::create_directory_symlink(f.string() + "-moved", f);
     },
     [](const fs::path& f) {
       fs::remove(f);
       fs::rename(f.string() + "-moved", f);
     },
     VXT_E_FAIL},
    {"mutex name taken by a folder", [](const fs::path& f) { replaceByFolder(f / kMutexFile); },
     [](const fs::path& f) { fs::remove(f / kMutexFile); }, VXT_E_FAIL},
    {"mutex file of another user", [](const fs::path& f) { chownTo(f / kMutexFile, kOtherUser); },
     [](const fs::path& f) { chownTo(f / kMutexFile, ::geteuid()); }, VXT_E_FAIL},
    {"block name taken by a folder", [](const fs::path& f) { replaceByFolder(f / kBlockFile); },
     [](const fs::path& f) { fs::remove(f / kBlockFile); }, VXT_E_FAIL},
    {"block file of another user", [](const fs::path& f) { chownTo(f / kBlockFile, kOtherUser); },
     [](const fs::path& f) { chownTo(f / kBlockFile, ::geteuid()); }, VXT_E_FAIL},
};

class NamedObjectsTest : public VirtualConsoleFixture {};

TEST_F(NamedObjectsTest, UnusableNamedObjectsFailOpenAtOnceAndLeaveNothingOpen) {
  for (const Obstacle& o : kObstacles) {
    SCOPED_TRACE(o.what);
    ClientProcess client;
    auto first = client.open(kPanelMessage);
    ASSERT_GE(first.result, 0);
    ASSERT_EQ(client.close(first.index), VXT_OK);
    o.make(velmoraFolder());
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client.open(kPanelMessage, first.index).result, o.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(client.close(first.index), VXT_E_NOT_OPEN);

    o.undo(velmoraFolder());
    auto again = client.open(kPanelMessage, first.index);
    EXPECT_GE(again.result, 0);
    EXPECT_EQ(client.close(again.index), VXT_OK);
    EXPECT_TRUE(client.exit());
  }
}

}  // namespace
}  // namespace vxt::test
