// Outside input that must not change what runs or how much is allocated: a stored
// command line with shell syntax, and files whose headers claim gigabytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "api/WavFile.h"
#include "api/vxtapi.h"
#include "faults/support/FaultHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;

// 256 MiB is an eighth of kClaimed, so a buffer of the claimed size cannot fit in it.
constexpr size_t kHeadroom = size_t(256) << 20;
constexpr uint64_t kClaimed = uint64_t(2) << 30;

// Gives each test its own temporary folder and points both hives there, so the variables must be
// set before a test calls Registry::fromEnvironment.
class InputSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/vxt-faults-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so dir_ is taken from pattern only
    // afterwards.
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir_ = pattern;
    ::setenv("VXT_REGISTRY_USER", (dir_ / "user.reg").c_str(), 1);
    ::setenv("VXT_REGISTRY_MACHINE", (dir_ / "system.reg").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("VXT_REGISTRY_USER");
    ::unsetenv("VXT_REGISTRY_MACHINE");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(InputSafetyTest, StoredCommandLineNeverReachesAShell) {
  const fs::path out = dir_ / "argv", marker = dir_ / "injected";
  // Only the first two words are quoted. The rest tries three shell forms, a second command after
  // ; and both kinds of command substitution, and each would create the marker if a shell read the
  // line.
  const std::string line = '"' + std::string(VXT_ARGV_RECORDER) + "\" \"" + out.string() + "\" ; touch " +
                           marker.string() + " $(touch " + marker.string() + ") `touch " + marker.string() + "`";
  platform::Registry registry = platform::Registry::fromEnvironment();
  // setValue returns an error, so false means the value was stored.
  ASSERT_FALSE(registry.setValue("Software\\Velmora Technologies\\Voxtrel", "cplFullPath",
                                 platform::RegistryValue::string(line), platform::Hive::User));
  ASSERT_EQ(VXT_PopUpControlPanel(), VXT_OK);
  // Waits at most 400 × 25 ms, or 10 seconds, for the started program's state file.
  for (int i = 0; i < 400 && !fs::exists(out.string() + ".state"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // The marker's absence cannot be waited for, so a stray touch gets this long to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::ifstream in(out, std::ios::binary);
  std::vector<std::string> args;
  // Arguments are split at NUL bytes, so blanks inside one would survive.
  for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
  // Unquoted text is split at blanks and nothing else, so $(touch and the path with its closing
  // bracket arrive as two plain arguments.
  EXPECT_EQ(args, (std::vector<std::string>{VXT_ARGV_RECORDER, out.string(), ";", "touch", marker.string(), "$(touch",
                                            marker.string() + ")", "`touch", marker.string() + "`"}));
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(InputSafetyTest, HiveClaimingGigabytesAllocatesNothingOfIt) {
  fs::path hive = dir_ / "user.reg";
  // The temporary stream closes at the end of this statement, so the signature is on disk before
  // the file is extended.
  std::ofstream(hive) << "REGEDIT4\n";
  fs::resize_file(hive, kClaimed);  // sparse: the size is only a claim of the file system
  int r = runWithAddressSpaceHeadroom(kHeadroom, [] {
    platform::Registry registry = platform::Registry::fromEnvironment();
    std::string detail;
    platform::RegistryHive h(platform::Hive::User);
    bool refused = registry.load(platform::Hive::User, h, &detail) == platform::RegistryError::FileTooLarge;
    bool nothing = !registry.lookupDword("Software\\Velmora Technologies\\Voxtrel", "dwEnableMicEffect");
    return refused && nothing ? 0 : 1;
  });
  EXPECT_EQ(r, 0);
}

TEST_F(InputSafetyTest, WavHeaderClaimingGigabytesReadsOnlyWhatTheFileHolds) {
  api::WavFormat format{};
  format.formatTag = 1;
  format.channels = 1;
  format.samplesPerSecond = 8000;
  format.averageBytesPerSecond = 8000;
  format.blockAlign = 1;
  format.bitsPerSample = 8;
  // The length passed is 2147483647, which fits in 32 bits, while only 64 data bytes follow the
  // header.
  auto header = api::makeWavHeader(format, static_cast<uint32_t>(kClaimed - 1));
  fs::path wav = dir_ / "claims.wav";
  {
    // The inner block closes the stream, so header and data are written out before the file is
    // read.
    std::ofstream out(wav, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    out << std::string(64, '\x40');
  }
  int r = runWithAddressSpaceHeadroom(kHeadroom, [&] {
    std::optional<api::WavSound> sound = api::readWavFile(wav);
    // The short file must still load, with its data cut to the 64 bytes present; a refusal would
    // fail too.
    return sound && sound->data.size() == 64 ? 0 : 1;
  });
  EXPECT_EQ(r, 0);
}

}  // namespace
}  // namespace vxt::test
