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
  std::function<void(const fs::path& folder)> make;
  VXTRESULT expected;
};

void privateFolder(const fs::path& folder) {
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_all);
}

void fileOfOtherUser(const fs::path& file) {
  std::ofstream(file) << "";
  ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
}

const fs::path kMutexFile = std::string(api::kMutexName) + ".lock";
const fs::path kBlockFile = std::string(api::kSectionName) + ".shm";

const Obstacle kObstacles[] = {
    {"runtime folder open to others (0755)",
     [](const fs::path& f) {
       fs::create_directory(f);
       fs::permissions(f, fs::perms(0755));
     },
     VXT_E_NO_SLOT},
    {"runtime folder of another user",
     [](const fs::path& f) {
       privateFolder(f);
       ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
     },
     VXT_E_NO_SLOT},
    {"runtime folder is a symlink to a private folder",
     [](const fs::path& f) {
       privateFolder(f.string() + "-elsewhere");
       fs::create_directory_symlink(f.string() + "-elsewhere", f);
     },
     VXT_E_NO_SLOT},
    {"mutex name taken by a folder",
     [](const fs::path& f) {
       privateFolder(f);
       fs::create_directory(f / kMutexFile);
     },
     VXT_E_NO_SLOT},
    {"mutex file of another user",
     [](const fs::path& f) {
       privateFolder(f);
       fileOfOtherUser(f / kMutexFile);
     },
     VXT_E_NO_SLOT},
    {"block name taken by a folder",
     [](const fs::path& f) {
       privateFolder(f);
       fs::create_directory(f / kBlockFile);
     },
     VXT_E_FAIL},
    {"block file of another user",
     [](const fs::path& f) {
       privateFolder(f);
       fileOfOtherUser(f / kBlockFile);
     },
     VXT_E_FAIL},
};

class NamedObjectsTest : public VirtualConsoleFixture {};

TEST_F(NamedObjectsTest, UnusableNamedObjectsFailOpenAtOnceAndLeaveNothingOpen) {
  for (const Obstacle& o : kObstacles) {
    SCOPED_TRACE(o.what);
    fs::path folder = velmoraFolder();
    fs::remove_all(folder);
    fs::remove_all(folder.string() + "-elsewhere");
    o.make(folder);
    ClientProcess client;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client.open(kPanelMessage).result, o.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(client.close(1), VXT_E_NOT_OPEN);

    fs::remove_all(folder);
    auto opened = client.open(kPanelMessage);
    EXPECT_GE(opened.result, 0);
    EXPECT_EQ(client.close(opened.index), VXT_OK);
    EXPECT_TRUE(client.exit());
  }
}

}  // namespace
}  // namespace vxt::test
