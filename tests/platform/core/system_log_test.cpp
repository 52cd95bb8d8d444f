/*
 * Checks when a repeated problem is logged again, and the exact bytes that reach the log sockets.
 * The fixture points the logger at two paths in a temporary folder. A LogListener bound to one of
 * them plays the daemon, and a path without a listener is a service that is absent. The listener
 * must be bound before logWarning() is called, since next() does not wait.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "platform/core/SystemLog.h"
#include "platform/core/UniqueFd.h"

using vxt::platform::UserProblem;

TEST(SystemLog, AProblemIsLoggedOnceWhileItLastsAndAgainAfterItCleared) {
  using vxt::platform::logUserProblemOnce;
  EXPECT_TRUE(logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses"));
  EXPECT_FALSE(logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses"));
  // The same text under another kind counts as new, and so does a changed text under the same
  // kind.
  EXPECT_TRUE(logUserProblemOnce(UserProblem::DriverModule, "test: the card refuses"));
  EXPECT_TRUE(logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses another format"));
  vxt::platform::clearUserProblem(UserProblem::SoundCard);
  EXPECT_TRUE(logUserProblemOnce(UserProblem::SoundCard, "test: the card refuses another format"));
}

namespace {

// A private log socket, as journald or a syslog daemon binds it.
class LogListener {
 public:
  explicit LogListener(const std::filesystem::path& path) : fd_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the last byte is left out of the copy, so the path always ends
    // in a null.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path;
  }
  // The next datagram, or "" when none is waiting.
  std::string next() {
    char buffer[4096];
    // An empty socket gives -1 at once instead of blocking, which lets a test check that nothing
    // was sent.
    ssize_t size = ::recv(fd_.get(), buffer, sizeof(buffer), MSG_DONTWAIT);
    return size > 0 ? std::string(buffer, size) : std::string();
  }

 private:
  vxt::platform::UniqueFd fd_;
};

class SystemLogTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/vxt-log-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    dir_ = folder;
    vxt::platform::setSystemLogSockets({dir_ / "journal", dir_ / "syslog"});
  }
  void TearDown() override {
    // The setting outlasts the fixture, so it is replaced before the folder it names is deleted.
    vxt::platform::setSystemLogSockets({});
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

std::string pid() { return std::to_string(::getpid()); }

}  // namespace

TEST_F(SystemLogTargets, TheJournalGetsTheLibrarysIdentifierAndTheSyslogSocketNothing) {
  LogListener journal(dir_ / "journal");
  LogListener syslog(dir_ / "syslog");
  // A value with a line break cannot use NAME=value. It goes as the name, a line break, an
  // eight-byte little-endian length and the data: "two\nlines" has 3 + 1 + 5 = 9 bytes, hence \x09
  // and seven zeros. The string is given its size because it would otherwise end at the first
  // zero.
  struct Case {
    std::string message;
    std::string field;  // MESSAGE as the native protocol carries it
  } cases[] = {
      {"the console's HID node /dev/hidraw3 cannot be opened",
       "MESSAGE=the console's HID node /dev/hidraw3 cannot be opened\n"},
      {"two\nlines",
       std::string("MESSAGE\n\x09\0\0\0\0\0\0\0two\nlines\n", sizeof("MESSAGE\n12345678two\nlines\n") - 1)},
  };
  for (const Case& c : cases) {
    vxt::platform::logWarning(c.message);
    std::string entry = journal.next();
    // The message must open the entry, so the fields searched for next can each expect a line
    // break before them.
    EXPECT_EQ(entry.find(c.field), 0u) << entry;
    for (const char* field : {"\nPRIORITY=4\n", "\nSYSLOG_FACILITY=1\n", "\nSYSLOG_IDENTIFIER=vxtapi\n"})
      EXPECT_NE(entry.find(field), std::string::npos) << field << " in " << entry;
    EXPECT_NE(entry.find("\nSYSLOG_PID=" + pid() + "\n"), std::string::npos) << entry;
    EXPECT_EQ(syslog.next(), "");
  }
}

TEST_F(SystemLogTargets, WithoutAJournalTheSyslogLineCarriesTheTag) {
  LogListener syslog(dir_ / "syslog");
  vxt::platform::logWarning("no access to /dev/uinput");
  // 12 is facility 1 times 8 plus priority 4, the same two values the journal test expects as
  // fields. A day below 10 is padded with a space.
  std::regex line("<12>[A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] vxtapi\\[" + pid() +
                  "\\]: no access to /dev/uinput");
  std::string datagram = syslog.next();
  EXPECT_TRUE(std::regex_match(datagram, line)) << datagram;
}
