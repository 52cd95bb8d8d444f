// The driver module missing or failing: the settings cannot be read, so the getters and
// setters report VXT_E_NOT_READY; once another process read them, this process's getters
// work and its setters report VXT_E_DEVICE.
#include <gtest/gtest.h>

#include <fstream>

#include "api/DriverRegistration.h"
#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;

struct BrokenDriver {
  const char* what;
  std::optional<std::string> modulePath;  // nullopt: no InprocServer32 value at all
};

class DriverFaultsTest : public VirtualConsoleFixture {
 protected:
  // A machine hive of its own for the broken process.
  fs::path machineHive(const BrokenDriver& d) {
    fs::path hive = root() / (std::string("broken-") + std::to_string(hives_++) + ".reg");
    if (d.modulePath) {
      platform::Registry r(root() / "unused-user.reg", hive);
      EXPECT_FALSE(r.setValue(api::driverServerKey(), "", platform::RegistryValue::string(*d.modulePath),
                              platform::Hive::Machine));
    }
    return hive;
  }
  int hives_ = 0;
};

// Polls until the getter answers something other than `not`.
std::pair<VXTRESULT, int32_t> getUntilNot(ClientProcess& c, VXTRESULT not_) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto r = c.get("karaoke");
  while (r.first == not_ && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r = c.get("karaoke");
  }
  return r;
}

TEST_F(DriverFaultsTest, MissingOrFailingModuleGivesNotReadyThenDeviceErrors) {
  std::ofstream(root() / "not-a-module.so") << "this is text, not a shared object";
  const BrokenDriver cases[] = {
      {"no InprocServer32 value", std::nullopt},
      {"path to a missing file", (root() / "missing.so").string()},
      {"file that is not a module", (root() / "not-a-module.so").string()},
      {"module whose entry fails", VXT_FAILING_DRIVER},
  };
  for (const BrokenDriver& d : cases) {
    SCOPED_TRACE(d.what);
    ClientProcess broken({"VXT_REGISTRY_MACHINE=" + machineHive(d).string()});
    auto b = broken.open(kPanelMessage);
    ASSERT_GE(b.result, 0);  // the open returns after its event thread's first refresh
    EXPECT_EQ(broken.get("karaoke").first, VXT_E_NOT_READY);
    EXPECT_EQ(broken.set("karaoke", b.index, 1), VXT_E_NOT_READY);

    ClientProcess healthy;
    auto h = healthy.open(kPanelMessage);
    ASSERT_GE(h.result, 0);
    EXPECT_EQ(getUntilNot(broken, VXT_E_NOT_READY).first, VXT_OK);
    EXPECT_EQ(broken.set("karaoke", b.index, 1), VXT_E_DEVICE);
    EXPECT_EQ(broken.set("echo-reverb", b.index, 5), VXT_E_DEVICE);
    EXPECT_EQ(healthy.set("echo-reverb", h.index, 5), VXT_OK);
    EXPECT_EQ(broken.get("echo-reverb"), std::make_pair(VXT_OK, 5));
    EXPECT_EQ(broken.close(b.index), VXT_OK);
    EXPECT_EQ(healthy.close(h.index), VXT_OK);
    EXPECT_TRUE(broken.exit());
    EXPECT_TRUE(healthy.exit());
  }
}

// A console whose HID interface is there but which is not the virtual one: the registered
// module has no effect processor to drive, so nothing may look written.
TEST_F(DriverFaultsTest, WithoutTheVirtualConsoleTheModuleCreatesNoObject) {
  const fs::path real = root() / "real";
  fs::create_directories(real / "dev");
  fs::copy(root() / "sys", real / "sys", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  std::ofstream(real / "dev/hidraw0").flush();
  ClientProcess c({"VXT_DEVICE_ROOT=" + real.string()});
  auto opened = c.open(kPanelMessage);
  ASSERT_EQ(opened.result, VXT_OK);  // the open returns after its event thread's first refresh
  EXPECT_EQ(c.get("karaoke").first, VXT_E_NOT_READY);
  EXPECT_EQ(c.set("echo-reverb", opened.index, 5), VXT_E_NOT_READY);
  EXPECT_EQ(c.close(opened.index), VXT_OK);
  EXPECT_TRUE(c.exit());
}

}  // namespace
}  // namespace vxt::test
