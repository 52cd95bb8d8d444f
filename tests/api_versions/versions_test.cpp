// The version queries and the control-panel pop-up through the shared library.
#include "api/vxtapi.h"
#include "platform/registry/Registry.h"

#include "applet/support/LaunchProbe.h"
#include "platform/support/ScopedEnv.h"
#include "platform/support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using vxt::platform::Hive;
using vxt::platform::Registry;
using vxt::platform::RegistryValue;
using vxt::test::ScopedEnv;
using vxt::test::TempDir;

namespace {

const fs::path kNoteProbe = VXT_NOTE_PROBE;    // a module carrying version 5.1.2600.2180
const fs::path kPlainElf = VXT_ARGV_RECORDER;  // an ELF file without a version

// The folder of the libvxtapi this test is linked against, holding libvxtapi.so.1.
fs::path loadedLibraryFolder() {
  // Asks the dynamic loader which file holds the address of VXT_GetAPIVersion; the path is empty
  // when it cannot tell.
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&VXT_GetAPIVersion), &info) || !info.dli_fname) return {};
  return fs::path(info.dli_fname).parent_path();
}

// Packs one byte for each part, the first part highest. Parts that the string lacks stay 0, so
// "1.2.3" gives 0x01020300.
uint32_t packedProjectVersion() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  std::sscanf(VXT_PROJECT_VERSION, "%u.%u.%u.%u", &a, &b, &c, &d);
  return (a & 0xFF) << 24 | (b & 0xFF) << 16 | (c & 0xFF) << 8 | (d & 0xFF);
}

// Public, so that the cases of a table can arrange through it.
class Versions : public ::testing::Test {
 public:
  fs::path driverFile() const { return dir_ / "velmora/vxtusbaudio.so"; }
  // copy_file throws if the target exists, so a test that places a driver twice has to remove the
  // first one.
  void placeDriver(const fs::path& from) {
    fs::create_directories(driverFile().parent_path());
    fs::copy_file(from, driverFile());
  }

  // Declared before systemDir_, whose initializer needs the path; members are destroyed in
  // reverse, so the folder outlives the variable's scope.
  TempDir dir_;
  ScopedEnv systemDir_{"VXT_SYSTEM_DIR", dir_.path().c_str()};
};

TEST_F(Versions, DriverVersionIsPackedFromItsFourParts) {
  placeDriver(kNoteProbe);
  uint32_t version = 0;
  ASSERT_EQ(VXT_GetDriverVersion(&version), VXT_OK);
  // Each part keeps only its low byte: 2600 is 0x0A28 and gives 0x28, 2180 is 0x0884 and gives
  // 0x84, after 05 and 01.
  EXPECT_EQ(version, 0x05012884u);
}

TEST_F(Versions, ADriverWithoutAReadableVersionGivesZero) {
  struct Case {
    const char* name;
    std::function<void(Versions&)> arrange;
  };
  const Case cases[] = {
      {"missing", [](Versions&) {}},
      {"an ELF file without a version", [](Versions& t) { t.placeDriver(kPlainElf); }},
      {"not an ELF file",
       [](Versions& t) {
         fs::create_directories(t.driverFile().parent_path());
         std::ofstream(t.driverFile()) << "not a module";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's file, without which the next copy would throw and "missing" would
    // depend on its place in the table.
    fs::remove(driverFile());
    c.arrange(*this);
    // A start value other than 0 shows that the call itself wrote the zero, although it found no
    // version.
    uint32_t version = 0xDEADBEEF;
    EXPECT_EQ(VXT_GetDriverVersion(&version), VXT_OK);
    EXPECT_EQ(version, 0u);
  }
}

TEST_F(Versions, ANullOutPointerIsAnInvalidArgument) {
  // With a readable driver in place, the null pointer is the only reason left for the first call
  // to fail.
  placeDriver(kNoteProbe);
  EXPECT_EQ(VXT_GetDriverVersion(nullptr), VXT_E_INVALIDARG);
  EXPECT_EQ(VXT_GetAPIVersion(nullptr), VXT_E_INVALIDARG);
}

// The version comes from the library file in VXT_SYSTEM_DIR and not from the code that is running:
// the same call gives 0 for the empty folder and the project's version once the variable names the
// folder of the linked library.
TEST_F(Versions, ApiVersionIsTheInstalledLibrarysOwn) {
  uint32_t version = 0xDEADBEEF;
  ASSERT_EQ(VXT_GetAPIVersion(&version), VXT_OK);
  EXPECT_EQ(version, 0u) << "no library in an empty system folder";

  const fs::path folder = loadedLibraryFolder();
  // Checked first, so that a build folder without this file name fails here and not as a puzzling
  // version 0.
  ASSERT_TRUE(fs::exists(folder / "libvxtapi.so.1")) << folder;
  ScopedEnv built("VXT_SYSTEM_DIR", folder.c_str());
  ASSERT_EQ(VXT_GetAPIVersion(&version), VXT_OK);
  EXPECT_EQ(version, packedProjectVersion());
  // The header a client compiles against names the same version.
  EXPECT_EQ(static_cast<uint32_t>(VXTAPI_VERSION), packedProjectVersion());
}

class PopUp : public ::testing::Test {
 protected:
  // The call runs in a forked child, whose exit code is 0 for VXT_OK. Since the probe also waits
  // for whatever the child started, the tests can look at the output file at once.
  vxt::test::ProbeResult popUp() const {
    return vxt::test::runAndWaitForDescendants([] { return VXT_PopUpControlPanel() == VXT_OK ? 0 : 1; });
  }

  TempDir dir_;
  const fs::path out_ = dir_ / "argv";
  ScopedEnv user_{"VXT_REGISTRY_USER", (dir_ / "user.reg").c_str()};
  ScopedEnv machine_{"VXT_REGISTRY_MACHINE", (dir_ / "system.reg").c_str()};
  // Writes the same two files that the variables above name, so the library reads what a test
  // stores here.
  Registry registry_{dir_ / "user.reg", dir_ / "system.reg"};
};

TEST_F(PopUp, WithoutAStoredCommandLineNothingStarts) {
  ASSERT_FALSE(registry_.setValue("Software\\Velmora Technologies\\Voxtrel", "curSkinPath", RegistryValue::string("x"),
                                  Hive::User));
  EXPECT_EQ(popUp().exitCode, 0);
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(PopUp, TheStoredCommandLineIsStartedAsItsArguments) {
  // Unquoted, the path with a space is found as the longest prefix that names a program.
  const fs::path spaced = dir_ / "Velmora Voxtrel" / "vxtcpl";
  fs::create_directory(spaced.parent_path());
  fs::copy_file(kPlainElf, spaced);
  for (const fs::path& program : {kPlainElf, spaced}) {
    for (const std::string& name : {'"' + program.string() + '"', program.string()}) {
      SCOPED_TRACE(name);
      fs::remove(out_);
      ASSERT_FALSE(registry_.setValue("Software\\Velmora Technologies\\Voxtrel", "cplFullPath",
                                      RegistryValue::string(name + " \"" + out_.string() + "\" -trace"),
                                      Hive::Machine));
      EXPECT_EQ(popUp().exitCode, 0);
      std::ifstream in(out_, std::ios::binary);
      std::vector<std::string> args;
      for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
      EXPECT_EQ(args, (std::vector<std::string>{program.string(), out_.string(), "-trace"}));
    }
  }
}

}  // namespace
