// The per-user hive unwritable, unparsable or locked by another process: the setters
// still work and stay quick, the write failure is ignored, and a hive that cannot be
// parsed is never overwritten.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include <fstream>
#include <sstream>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;

// Reads the raw bytes, so a comparison also catches a changed line ending. A file that can't be
// opened gives an empty string, which fails a comparison with non-empty text.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RegistryFaultsTest : public VirtualConsoleFixture {};

TEST_F(RegistryFaultsTest, UnwritableUserHiveLeavesTheSettersWorking) {
  // A regular file in the folder's place makes every path below it fail with ENOTDIR, whoever runs
  // the test; permission bits would not stop root.
  fs::path notAFolder = root() / "not-a-folder";
  std::ofstream(notAFolder) << "a file where the hive's folder should be";
  ClientProcess client({"VXT_REGISTRY_USER=" + (notAFolder / "user.reg").string()});
  ClientProcess other;
  auto a = client.open(kPanelMessage);
  auto b = other.open(kPanelMessage);
  ASSERT_EQ(a.result, VXT_OK);
  ASSERT_EQ(b.result, VXT_OK);
  ASSERT_EQ(client.set("karaoke", a.index, 1), VXT_OK);
  EXPECT_EQ(client.set("mic-effect", a.index, 1), VXT_OK);
  EXPECT_EQ(client.get("mic-effect"), std::make_pair(VXT_OK, 1));
  EXPECT_EQ(item(state(), 24, 2), 1);
  // The second client hears of the change although the first could not store it.
  std::vector<Note> notes = other.wait(2);
  EXPECT_EQ(lastOf(notes).code, uint32_t(VXT_NOTIFY_MIC_EFFECT)) << describe(notes);
  EXPECT_EQ(contents(notAFolder), "a file where the hive's folder should be");
}

TEST_F(RegistryFaultsTest, UnparsableHiveIsNeverOverwritten) {
  // Broken twice: the key's line lacks its closing bracket, and "zz" is not a hexadecimal number.
  const std::string broken =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Velmora Technologies\\Voxtrel\n\"dwEnableMicEffect\"=dword:zz\n";
  fs::path hive = registry().hivePath(platform::Hive::User);
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // the client starts.
  std::ofstream(hive, std::ios::binary) << broken;
  ClientProcess client;
  auto a = client.open(kPanelMessage);
  ASSERT_EQ(a.result, VXT_OK);
  EXPECT_EQ(client.set("mic-effect", a.index, 1), VXT_OK);
  EXPECT_EQ(client.get("mic-effect"), std::make_pair(VXT_OK, 1));
  EXPECT_EQ(contents(hive), broken);

  // The refresh reads the wish from the broken hive as "none" with the karaoke effect off.
  ASSERT_EQ(client.set("karaoke", a.index, 0), VXT_OK);
  ASSERT_EQ(console({"unplug"}), 0);
  ASSERT_EQ(console({"plug"}), 0);
  // Takes the notes of the unplug and the plug first; a read before them could still see the old
  // 1.
  client.wait(2);
  EXPECT_EQ(client.get("mic-effect"), std::make_pair(VXT_OK, 0));
  EXPECT_EQ(contents(hive), broken);
}

TEST_F(RegistryFaultsTest, AHeldHiveLockCostsASetterUnderTheMutexLittle) {
  ClientProcess client, other;
  auto a = client.open(kPanelMessage);
  auto b = other.open(kPanelMessage);
  ASSERT_EQ(a.result, VXT_OK);
  ASSERT_EQ(b.result, VXT_OK);
  ASSERT_EQ(client.set("karaoke", a.index, 1), VXT_OK);
  const fs::path lock = registry().hivePath(platform::Hive::User).string() + ".lock";
  // A shared lock is enough to keep out a writer that wants an exclusive one. The value follows
  // the operation, 1 under LOCK_SH and then 0 under LOCK_EX, so each pass makes a real change that
  // the other client can see.
  for (int operation : {LOCK_SH, LOCK_EX}) {
    SCOPED_TRACE(operation == LOCK_SH ? "shared" : "exclusive");
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(fd, operation), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.set("mic-effect", a.index, operation == LOCK_SH), VXT_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_EQ(other.get("mic-effect"), std::make_pair(VXT_OK, int32_t(operation == LOCK_SH)));
    EXPECT_EQ(productDword("dwEnableMicEffect"), std::nullopt) << "written although the lock was held";
    ::close(fd);
  }
  // With the descriptor closed the lock is gone, and the same setter now reaches the hive: the
  // missing value above was due to the lock.
  EXPECT_EQ(client.set("mic-effect", a.index, 1), VXT_OK);
  EXPECT_EQ(productDword("dwEnableMicEffect"), 1u);
}

}  // namespace
}  // namespace vxt::test
