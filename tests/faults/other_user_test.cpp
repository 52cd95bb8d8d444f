// Another user of the machine (root's tests run the checks as nobody) gets nowhere: not
// into the runtime folder's files and windows, not at the virtual console's device nodes or
// control socket; and where permissions are opened up by mistake, the peer-credential
// checks (and the device folder's mount) still turn it away.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "api/SharedState.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "faults/support/FaultHelpers.h"
#include "platform/MessageRecord.h"
#include "platform/MessageWindow.h"
#include "platform/PacketSocket.h"
#include "platform/WindowConnections.h"
#include "virtual-console/ConsoleClient.h"

namespace vxt::test {
namespace {

namespace fs = std::filesystem;

// 0: refused with EACCES; 1: it got through; 2: another error.
int refusedOrThrough(bool through) {
  if (through) return 1;
  return errno == EACCES ? 0 : 2;
}

int tryConnect(const fs::path& node) {
  std::error_code ec;
  platform::UniqueFd fd = platform::connectPacket(node, ec);
  return fd ? 1 : (ec == std::errc::permission_denied ? 0 : 2);
}

int tryOpen(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY);
  if (fd >= 0) ::close(fd);
  return refusedOrThrough(fd >= 0);
}

void openUp(const fs::path& path, fs::perms perms) { fs::permissions(path, perms, fs::perm_options::replace); }

class OtherUserTest : public VirtualConsoleFixture {
 protected:
  void SetUp() override {
    VirtualConsoleFixture::SetUp();
    std::error_code ec;
    window_ = platform::MessageWindow::create("", ec);
    ASSERT_TRUE(window_) << ec.message();
    winDir_ = platform::windowDirectory(ec);
  }
  fs::path windowNode() const { return winDir_ / platform::handleName(window_->handle()); }

  std::unique_ptr<platform::MessageWindow> window_;
  fs::path winDir_;
};

TEST_F(OtherUserTest, PrivateFoldersKeepAnotherUserOut) {
  BlockView view;  // the block and mutex files exist
  fs::path folder = velmoraFolder();
  const fs::path targets[] = {folder / (std::string(api::kSectionName) + ".shm"),
                              folder / (std::string(api::kMutexName) + ".lock")};
  for (const fs::path& file : targets) EXPECT_EQ(runAsOtherUser([&] { return tryOpen(file); }), 0) << file;
  EXPECT_EQ(runAsOtherUser([&] { return tryConnect(windowNode()); }), 0);
  EXPECT_EQ(runAsOtherUser([&] { return tryOpen(root() / "dev/hidraw0"); }), 0);
  EXPECT_EQ(runAsOtherUser([&] { return tryOpen(root() / "dev/uinput"); }), 0);
  EXPECT_EQ(runAsOtherUser([&] { return tryConnect(root() / "control.sock"); }), 0);
}

TEST_F(OtherUserTest, OpenedUpWindowStillIgnoresAnotherUsersMessages) {
  const fs::path folders[] = {std::getenv("XDG_RUNTIME_DIR"), velmoraFolder(), winDir_};
  for (const fs::path& p : folders) openUp(p, fs::perms(0755));
  openUp(windowNode(), fs::perms(0666));
  int r = runAsOtherUser([&] {
    std::error_code ec;
    platform::UniqueFd fd = platform::connectPacket(windowNode(), ec);
    if (!fd) return 2;
    platform::MessageRecordBytes bytes = platform::encodeRecord({0x500, 0x2003, 0, 0, 1});
    return ::send(fd.get(), bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) ? 1 : 3;
  });
  EXPECT_EQ(r, 1) << "the other user could not even post; the case is not tried";
  platform::Message m;
  std::error_code ec;
  EXPECT_FALSE(window_->next(m, 500, ec)) << "a message of another user was delivered: " << m.message;
  for (const fs::path& p : folders) openUp(p, fs::perms(0700));  // the library refuses open folders
  ASSERT_FALSE(platform::postMessage(window_->handle(), 0x500, 7, 0));
  ASSERT_TRUE(window_->next(m, 5000, ec));
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(OtherUserTest, OpenedUpConsoleIgnoresAnotherUser) {
  openUp(root(), fs::perms(0755));
  openUp(root() / "dev/hidraw0", fs::perms(0666));
  openUp(root() / "control.sock", fs::perms(0666));
  int control = runAsOtherUser([&] {
    return console::sendConsoleCommand(root() / "control.sock", {"unplug"}, 2000) ? 1 : 0;
  });
  EXPECT_EQ(control, 0);
  EXPECT_TRUE(state()["plugged"].toBool());
  // The device folder is served to the console's user alone, whatever a node's mode says.
  EXPECT_EQ(runAsOtherUser([&] { return tryOpen(root() / "dev/hidraw0"); }), 0);
}

}  // namespace
}  // namespace vxt::test
