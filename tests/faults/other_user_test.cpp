// Another user of the machine (root's tests run the checks as nobody) gets nowhere: not
// into the runtime folder's files and windows, not at the virtual console's device nodes or
// control socket, not between anyone and the machine hive; and where permissions are
// opened up by mistake, the peer-credential checks (and the device folder's mount) still
// turn it away.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "api/SharedState.h"
#include "api/vxtapi.h"
#include "api_e2e/support/VirtualConsoleFixture.h"
#include "faults/support/FaultHelpers.h"
#include "platform/core/RuntimeDir.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"
#include "platform/sockets/PacketSocket.h"
#include "platform/windows/MessageRecord.h"
#include "platform/windows/MessageWindow.h"
#include "platform/windows/WindowConnections.h"
#include "virtual-console/ConsoleClient.h"
#include "virtual-console/ConsoleRoot.h"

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
  int control =
      runAsOtherUser([&] { return console::sendConsoleCommand(root() / "control.sock", {"unplug"}, 2000) ? 1 : 0; });
  EXPECT_EQ(control, 0);
  EXPECT_TRUE(state()["plugged"].toBool());
  // The device folder is served to the console's user alone, whatever a node's mode says.
  EXPECT_EQ(runAsOtherUser([&] { return tryOpen(root() / "dev/hidraw0"); }), 0);
}

// A user id no account has.
uid_t unusedUid() {
  uid_t uid = 61000;
  while (::getpwuid(uid)) ++uid;
  return uid;
}

// A process of another user holding an exclusive flock on a file it can read, until the
// object goes.
class ForeignLockHolder {
 public:
  ForeignLockHolder(const fs::path& file, uid_t uid) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(release[1]);
      int fd = -1;
      bool locked = ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0 &&
                    (fd = ::open(file.c_str(), O_RDONLY)) >= 0 && ::flock(fd, LOCK_EX) == 0;
      char byte = locked ? 'L' : 'F';
      if (::write(ready[1], &byte, 1) != 1 || !locked) ::_exit(1);
      [[maybe_unused]] ssize_t closed = ::read(release[0], &byte, 1);  // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    pollfd p{ready[0], POLLIN, 0};
    char byte = 0;
    held_ = ::poll(&p, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1 && byte == 'L';
    ::close(ready[0]);
  }
  ~ForeignLockHolder() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST(OtherUserRegistryTest, NoOtherUserCanStallTheMachineHive) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  char folder[] = "/tmp/vxt-machine-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folder));
  const fs::path dir = folder;
  fs::permissions(dir, fs::perms(0755), fs::perm_options::replace);  // as /etc/velmora
  const fs::path machine = dir / "system.reg";
  const fs::path lock = machine.string() + ".lock";
  platform::Registry registry(dir / "user.reg", machine);
  ASSERT_FALSE(registry.setValue("Software\\Shared", "v", platform::RegistryValue::dword(1), platform::Hive::Machine));
  EXPECT_EQ(runAsOtherUser([&] { return tryOpen(machine); }), 1) << "every user reads the machine hive";
  EXPECT_EQ(runAsOtherUser([&] { return tryOpen(lock); }), 0) << "nobody else may open its lock file";

  // A lock file left readable by an earlier version, taken by another user: readers take
  // no lock, and a writer gives up in time.
  ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
  {
    ForeignLockHolder holder(lock, unusedUid());
    ASSERT_TRUE(holder.held());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(registry.lookupDword("Software\\Shared", "v"), 1u);
    EXPECT_EQ(registry.setValue("Software\\Shared", "v", platform::RegistryValue::dword(2), platform::Hive::Machine),
              std::errc::timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
  }
  EXPECT_FALSE(registry.setValue("Software\\Shared", "v", platform::RegistryValue::dword(3), platform::Hive::Machine));
  EXPECT_EQ(registry.lookupDword("Software\\Shared", "v"), 3u);
  struct stat st {};
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the writer closed the lock file to others again";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Without XDG_RUNTIME_DIR, a folder another user made at /tmp/velmora-<uid> before the
// victim's first process: the library opens, and the virtual console's root is in the
// same private folder of the victim's.
TEST(OtherUserRuntimeTest, AFolderSquattedInTmpBlocksNeitherTheLibraryNorTheConsole) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two other users needs root";
  constexpr uid_t kVictim = 64150;  // no account; apart from the platform tests' victims (63000 to 63996)
  const std::string squatted = "/tmp/velmora-" + std::to_string(kVictim);
  ASSERT_TRUE(fs::create_directory(squatted));
  ASSERT_EQ(::chmod(squatted.c_str(), 0777), 0);
  ASSERT_EQ(::chown(squatted.c_str(), kOtherUser, kOtherUser), 0);
  char home[] = "/tmp/vxt-victim-home-XXXXXX";
  ASSERT_TRUE(::mkdtemp(home));
  ASSERT_EQ(::chown(home, kVictim, kVictim), 0);

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(kVictim) != 0 || ::setuid(kVictim) != 0) ::_exit(100);
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_STATE_HOME", "VXT_DEVICE_ROOT", "VXT_REGISTRY_USER"})
      ::unsetenv(name);
    ::setenv("HOME", home, 1);
    VXTHWND window = 0;
    uint32_t index = 0;
    if (VXTWIN_Create(nullptr, &window) != VXT_OK) ::_exit(1);
    if (VXT_Open(window, 0x400, &index) < 0) ::_exit(2);
    std::error_code ec;
    const fs::path runtime = platform::runtimeDirectory(ec);
    if (runtime.empty() || runtime == squatted) ::_exit(3);
    if (!fs::exists(runtime / (std::string(api::kSectionName) + ".shm"))) ::_exit(4);
    if (console::defaultConsoleRoot(ec) != runtime / "virtual-console") ::_exit(5);
    ::_exit(VXT_Close(index) == VXT_OK ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: no window; 2: VXT_Open failed; 3: no runtime folder; 4: the block is elsewhere; "
         "5: the console's root is elsewhere";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/tmp", ec))
    if (entry.path().string().rfind(squatted, 0) == 0) fs::remove_all(entry.path(), ec);
  fs::remove_all(home, ec);
}

}  // namespace
}  // namespace vxt::test
