// The applet module as the Control Panel sees it: loaded by path, reached only through
// its CPlApplet export.
#include "applet/CplProtocol.h"
#include "platform/modules/ModuleResources.h"
#include "platform/modules/SharedModule.h"

#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using vxt::platform::SharedModule;
using vxt::test::ScopedEnv;
using vxt::test::TempDir;

namespace {

const fs::path kModule = VXT_APPLET_MODULE;

// The entry is an address inside the module, so the two travel together and the pointer is good
// only while the module is held.
struct LoadedApplet {
  std::unique_ptr<SharedModule> module;
  APPLET_PROC entry = nullptr;
};

// Loads the file and looks up its one export. The checks are EXPECTs, so a failed load still
// returns, with a null entry that the caller must test before calling.
LoadedApplet loadApplet(const fs::path& file) {
  std::error_code ec;
  std::string detail;
  LoadedApplet applet{SharedModule::load(file.string(), ec, &detail)};
  EXPECT_TRUE(applet.module) << detail;
  if (applet.module) applet.entry = reinterpret_cast<APPLET_PROC>(applet.module->symbol(CPL_APPLET_ENTRY));
  EXPECT_NE(applet.entry, nullptr);
  return applet;
}

class AppletEntry : public ::testing::Test {
 protected:
  // One load serves the whole suite, while the hive paths below are set anew for each test, after
  // the module is already in memory.
  static void SetUpTestSuite() { applet_ = new LoadedApplet(loadApplet(kModule)); }
  static void TearDownTestSuite() { delete applet_; }

  int32_t send(uint32_t message, intptr_t lParam1 = 0, intptr_t lParam2 = 0) const {
    return applet_->entry(0, message, lParam1, lParam2);
  }

  // Hives that do not exist: a double-click has nothing to start.
  TempDir dir_;
  // dir_ is declared first because both paths are built from it; it is also destroyed last, after
  // the variables are restored.
  ScopedEnv user_{"VXT_REGISTRY_USER", (dir_ / "user.reg").c_str()};
  ScopedEnv machine_{"VXT_REGISTRY_MACHINE", (dir_ / "system.reg").c_str()};
  static LoadedApplet* applet_;
};

LoadedApplet* AppletEntry::applet_ = nullptr;

struct MessageCase {
  const char* name;
  uint32_t message;
  intptr_t lParam2;
  int32_t result;
};

TEST_F(AppletEntry, EveryMessageGivesItsResult) {
  NEWCPLINFOA record{};
  CPLINFO old{};
  const auto newRecord = reinterpret_cast<intptr_t>(&record);
  const auto oldRecord = reinterpret_cast<intptr_t>(&old);
  const MessageCase cases[] = {
      {"CPL_INIT", CPL_INIT, 0, 1},
      {"CPL_GETCOUNT", CPL_GETCOUNT, 0, 1},
      {"CPL_INQUIRE", CPL_INQUIRE, oldRecord, 0},
      {"CPL_NEWINQUIRE", CPL_NEWINQUIRE, newRecord, 0},
      {"CPL_NEWINQUIRE without a record", CPL_NEWINQUIRE, 0, 1},
      {"CPL_SELECT", CPL_SELECT, 0, 1},
      {"CPL_DBLCLK", CPL_DBLCLK, 0, 0},
      {"CPL_STOP", CPL_STOP, 0, 1},
      {"CPL_EXIT", CPL_EXIT, 0, 0},
      {"message 0", 0, 0, 1},
      {"message 9", 9, 0, 1},
      {"message 0xFFFFFFFF", 0xFFFFFFFFu, 0, 1},
  };
  for (const MessageCase& c : cases) EXPECT_EQ(send(c.message, 0, c.lParam2), c.result) << c.name;
  // The old inquiry is declined without touching its record.
  EXPECT_EQ(old.idIcon | old.idName | old.idInfo | old.lData, 0);
}

TEST_F(AppletEntry, NewInquireFillsEveryFieldOfTheRecord) {
  NEWCPLINFOA record;
  // A non-zero fill exposes any field the applet leaves unwritten: an untouched dwFlags would read
  // 0xABABABAB, not 0.
  std::memset(&record, 0xAB, sizeof record);
  ASSERT_EQ(send(CPL_NEWINQUIRE, 0, reinterpret_cast<intptr_t>(&record)), 0);

  // Five 4-byte fields (20) and texts of 32, 64 and 128 bytes (224) make 244.
  EXPECT_EQ(record.dwSize, 244u);
  EXPECT_EQ(record.dwFlags, 0u);
  EXPECT_EQ(record.dwHelpContext, 0u);
  EXPECT_EQ(record.lData, 0);
  EXPECT_EQ(record.hIcon, 129u);
  // The whole arrays are compared, so the bytes behind each text must be zero too: 15 characters
  // of name, then 17 zeros.
  char name[32] = "Velmora Voxtrel";
  char info[64] = "Velmora Voxtrel Control Panel";
  char helpFile[128] = {};
  EXPECT_EQ(std::memcmp(record.szName, name, sizeof name), 0);
  EXPECT_EQ(std::memcmp(record.szInfo, info, sizeof info), 0);
  EXPECT_EQ(std::memcmp(record.szHelpFile, helpFile, sizeof helpFile), 0);
}

TEST_F(AppletEntry, TheIconHandleNamesAPngBesideTheModule) {
  std::ifstream icon(vxt::platform::iconResourceFile(kModule, 129), std::ios::binary);
  // If the file is missing, the read leaves these zeros and the comparison fails.
  char magic[8] = {};
  icon.read(magic, sizeof magic);
  EXPECT_EQ(std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8), 0);
}

TEST_F(AppletEntry, AModuleWithoutItsIconGivesNoIconHandle) {
  // Only the module is copied, so its resource folder stays behind. The inquiry must still succeed
  // and give the name, with icon handle 0.
  const fs::path copy = dir_ / "Generic.so";
  fs::copy_file(kModule, copy);
  LoadedApplet bare = loadApplet(copy);
  ASSERT_TRUE(bare.entry);
  NEWCPLINFOA record{};
  ASSERT_EQ(bare.entry(0, CPL_NEWINQUIRE, 0, reinterpret_cast<intptr_t>(&record)), 0);
  EXPECT_EQ(record.hIcon, 0u);
  EXPECT_STREQ(record.szName, "Velmora Voxtrel");
}

}  // namespace
