// Permissions of usbhid's own node: refused when the program starts, granted while it runs.
// The test runs as root, so it first gives up the capabilities that let root past a file's
// mode (for itself and every program it starts): the node's mode then decides, as it does
// for a user at the seat.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "platform/hid/HidrawEnumeration.h"
#include "virtual-console/ConsoleIdentity.h"

namespace vxt::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uint32_t kMessage = 0x600;

bool dropModeOverrides() {
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    for (auto* set : {&data[0].effective, &data[0].permitted, &data[0].inheritable}) *set &= ~(1u << cap);
  return ::syscall(SYS_capset, &header, data) == 0;
}

std::optional<fs::path> consoleNode() {
  std::error_code ec;
  for (const platform::HidInterface& candidate : platform::enumerateHidInterfaces("/", ec)) {
    auto ids = platform::readHidAttributes(candidate, ec);
    if (ids && ids->vendorId == console::kVendorId && ids->productId == console::kProductId) return candidate.node;
  }
  return std::nullopt;
}

class KernelNodePermissionTest : public VirtualConsoleFixture {
 protected:
  void SetUp() override {
    ::setenv("VXT_TEST_CONSOLE_FORM", "usb", 1);
    VirtualConsoleFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(dropModeOverrides()) << std::strerror(errno);
  }
  void TearDown() override {
    VirtualConsoleFixture::TearDown();
    ::unsetenv("VXT_TEST_CONSOLE_FORM");
  }
};

TEST_F(KernelNodePermissionTest, ANodeRefusedAtStartIsUsedOnceItsPermissionsAllowIt) {
  const auto node = consoleNode();
  ASSERT_TRUE(node);
  fs::permissions(*node, fs::perms::none, fs::perm_options::replace);
  ASSERT_LT(::open(node->c_str(), O_RDWR), 0);
  ASSERT_EQ(errno, EACCES);
  ClientProcess c;
  ASSERT_EQ(c.open(kMessage).result, VXT_OK_NO_DEVICE);
  EXPECT_EQ(c.collect(500ms), std::vector<Note>{});
  EXPECT_EQ(state()["outputReports"].toInteger(), 0);

  fs::permissions(*node, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kMessage, VXT_NOTIFY_DEVICE_READY, 0}}));
  ASSERT_TRUE(waitForDeviceOpened(1));
  // The start report as the gadget received it from usbhid: report number 0 left out.
  EXPECT_EQ(state()["lastOutputReport"].toString(), "30 00 00 00");
  press("mask-left-voice");
  EXPECT_EQ(lastOf(c.wait(2)), (Note{1, kMessage, VXT_NOTIFY_BUTTON, 8}));
}

}  // namespace
}  // namespace vxt::test
