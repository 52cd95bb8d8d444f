/*
 * Checks that the monitor's descriptor becomes readable when devices change, and that drain()
 * reports the change and clears it. Two tests use a temporary folder as the root and act out
 * devices by making and removing entries under its sys and dev; the last listens on the real root.
 * Nearly every step is drained before the next one, so that a report can be matched to the step
 * that caused it.
 */
#include "platform/hid/DeviceChangeMonitor.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/UniqueFd.h"
#include "platform/support/TempDir.h"

namespace vxt::platform {
namespace {

namespace fs = std::filesystem;

bool readable(int fd, int timeoutMs) {
  pollfd pfd{fd, POLLIN, 0};
  // A timeout gives 0 and a failure -1, and both count as not readable. A timeout of 0 only looks,
  // without waiting.
  return ::poll(&pfd, 1, timeoutMs) == 1;
}

// Waits for the change, drains it, and checks that nothing is left pending.
void expectChange(DeviceChangeMonitor& monitor, const char* what) {
  SCOPED_TRACE(what);
  // A failed assertion leaves only this helper; the calling test goes on with its next step.
  ASSERT_TRUE(readable(monitor.descriptor(), 10000));
  EXPECT_TRUE(monitor.drain());
  EXPECT_FALSE(readable(monitor.descriptor(), 0));
  EXPECT_FALSE(monitor.drain());
}

TEST(DeviceChangeMonitor, TestTreeReportsInterfacesAndNodesComingAndGoing) {
  test::TempDir root;
  fs::create_directories(root / "sys/class/hidraw");
  fs::create_directories(root / "dev");
  std::error_code ec;
  auto monitor = DeviceChangeMonitor::create(root.path(), ec);
  ASSERT_TRUE(monitor) << ec.message();
  EXPECT_FALSE(readable(monitor->descriptor(), 0));

  fs::create_directories(root / "sys/class/hidraw/hidraw0/device");
  expectChange(*monitor, "interface added");
  // Binding a Unix socket creates an entry in the file system, which stands in for a device node
  // without needing root.
  UniqueFd node(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (root / "dev/hidraw0").c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(node.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  expectChange(*monitor, "node added");
  fs::permissions(root / "dev/hidraw0", fs::perms::owner_all);
  expectChange(*monitor, "node permissions set");
  // Closing the socket would leave its name in place, so the entry is removed by hand.
  fs::remove(root / "dev/hidraw0");
  expectChange(*monitor, "node removed");
  fs::remove_all(root / "sys/class/hidraw/hidraw0");
  expectChange(*monitor, "interface removed");
}

TEST(DeviceChangeMonitor, FollowsATreeThatIsCreatedLater) {
  test::TempDir root;
  std::error_code ec;
  auto monitor = DeviceChangeMonitor::create(root.path(), ec);
  ASSERT_TRUE(monitor) << ec.message();

  // Makes three levels at once, and expectChange() requires a single drain to cover them all.
  fs::create_directories(root / "sys/class/hidraw");
  expectChange(*monitor, "tree created");
  fs::create_directory(root / "sys/class/hidraw/hidraw0");
  expectChange(*monitor, "interface added");
  // The root no longer is watched once its targets exist, so unrelated files stay quiet.
  fs::create_directory(root / "dev");
  expectChange(*monitor, "dev created");
  fs::create_directory(root / "state");
  // Waits 100 ms, since a late report would slip past a check that only looked once.
  EXPECT_FALSE(readable(monitor->descriptor(), 100));

  fs::remove_all(root / "sys");
  expectChange(*monitor, "tree removed");
  fs::create_directories(root / "sys/class/hidraw/hidraw1");
  // Checks only that the returning tree is reported, not that one drain clears everything, so
  // expectChange() is not used.
  ASSERT_TRUE(readable(monitor->descriptor(), 10000));
  EXPECT_TRUE(monitor->drain());
}

TEST(DeviceChangeMonitor, RealRootListensToUdev) {
  std::error_code ec;
  auto monitor = DeviceChangeMonitor::create("/", ec);
  // Only these two errors mean that the machine does not allow the test; another one fails it
  // below.
  if (!monitor && (ec == std::errc::operation_not_permitted || ec == std::errc::address_family_not_supported))
    GTEST_SKIP() << "no netlink here: " << ec.message();
  ASSERT_TRUE(monitor) << ec.message();
  EXPECT_GE(monitor->descriptor(), 0);

  // A hidraw node's mode set by hand is a change; another node's is not. The node is a
  // plain file of our own in /dev, removed at the end.
  const fs::path node = "/dev/hidraw-vxt-test-" + std::to_string(::getpid());
  // The process id keeps test runs going on at the same time from sharing a file.
  const fs::path other = "/dev/vxt-test-" + std::to_string(::getpid());
  if (!std::ofstream(node) || !std::ofstream(other)) {
    fs::remove(node, ec);
    GTEST_SKIP() << "cannot make a file in /dev here";
  }
  // Making the files may already count as a change, so whatever is pending is cleared and the
  // result ignored.
  monitor->drain();
  fs::permissions(other, fs::perms::owner_read);
  // The descriptor may wake for an event that drain() then discards, so the test fails only if
  // drain() reports a change as well.
  EXPECT_FALSE(readable(monitor->descriptor(), 100) && monitor->drain());
  fs::permissions(node, fs::perms::owner_read);
  expectChange(*monitor, "hidraw node mode changed");
  fs::remove(node);
  fs::remove(other);
}

}  // namespace
}  // namespace vxt::platform
