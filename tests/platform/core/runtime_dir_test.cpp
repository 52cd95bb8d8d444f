/*
 * Checks which folder runtimeDirectory() picks and which it refuses. The first tests call it in
 * this process, with XDG_RUNTIME_DIR set or removed for the scope. The SquattedRuntimeDir tests
 * need root: they prepare folders as one user, then fork children that switch to another uid, make
 * the call there and send path, problem and error back through a pipe. The uid and the /tmp name
 * come from the test's name, and the fixture clears both places between cases.
 */
#include "platform/core/RuntimeDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vxt::platform::runtimeDirectory;

namespace {

// Sets a variable, or removes it when `value` is null, and puts the earlier state back at the end
// of the scope. The environment belongs to the whole process, so a change left behind would reach
// later tests.
struct ScopedEnv {
  std::string name;
  // Empty means the variable was not set, which is not the same as set to an empty string.
  std::optional<std::string> old;
  ScopedEnv(const char* n, const char* value) : name(n) {
    // Copied before the change below, which may invalidate the string getenv() returned.
    if (const char* o = std::getenv(n)) old = o;
    if (value)
      ::setenv(n, value, 1);
    else
      ::unsetenv(n);
  }
  ~ScopedEnv() {
    if (old)
      ::setenv(name.c_str(), old->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

fs::path makeTemp() {
  // mkdtemp() writes the final name into this array, so it cannot be a string literal.
  char tmpl[] = "/tmp/vxt-rt-XXXXXX";
  return fs::path(::mkdtemp(tmpl));
}

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  // Drops the file type and keeps the nine permission bits, so the result compares directly with
  // 0700.
  return st.st_mode & 0777;
}

}  // namespace

TEST(RuntimeDir, CreatedPrivateUnderXdgRuntimeDir) {
  fs::path base = makeTemp();
  ScopedEnv env("XDG_RUNTIME_DIR", base.c_str());
  std::error_code ec;
  fs::path dir = runtimeDirectory(ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_EQ(dir, base / "velmora");
  EXPECT_EQ(modeOf(dir), 0700u);
  fs::remove_all(base);
}

TEST(RuntimeDir, FallbackWithoutVariableIsPerUserInTmp) {
  ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
  std::error_code ec;
  fs::path dir = runtimeDirectory(ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_EQ(dir, fs::path("/tmp") / ("velmora-" + std::to_string(::geteuid())));
  EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(RuntimeDir, RefusesFolderOpenToOthersOrNotAFolder) {
  fs::path base = makeTemp();
  ScopedEnv env("XDG_RUNTIME_DIR", base.c_str());
  // create_directory() is subject to the umask; the chmod that follows makes the mode exactly
  // 0755.
  fs::create_directory(base / "velmora");
  ::chmod((base / "velmora").c_str(), 0755);
  std::error_code ec;
  EXPECT_TRUE(runtimeDirectory(ec).empty());
  EXPECT_EQ(ec, std::errc::permission_denied);

  fs::remove(base / "velmora");
  // The link leads to a real directory, so only a check that does not follow links can answer
  // not_a_directory.
  fs::create_symlink("/tmp", base / "velmora");
  EXPECT_TRUE(runtimeDirectory(ec).empty());
  EXPECT_EQ(ec, std::errc::not_a_directory);
  fs::remove_all(base);
}

// [SECTION] Without XDG_RUNTIME_DIR, against another user

namespace {

// Used only as an owner of files; no process here runs under it. An expectation below repeats the
// number as text.
constexpr uid_t kSquatter = 65534;

// A user id without an account, nothing of a real user touched; one per test, as the
// tests may run at once.
uid_t victimOfThisTest() {
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Gives 63000 to 63996, so it never equals kSquatter, and the fixture and the children of one
  // test agree on it.
  return 63000 + uid_t(std::hash<std::string>{}(name) % 997);
}

struct Choice {
  std::string path, problem, error;
};

// runtimeDirectory() as this test's victim would see it without XDG_RUNTIME_DIR, in `count` child
// processes started at once.
std::vector<Choice> chooseAsVictim(const fs::path& home, int count = 1) {
  const uid_t victim = victimOfThisTest();
  std::vector<std::pair<pid_t, int>> children;
  // Starts every child before reading from one, so that their calls can overlap.
  for (int i = 0; i < count; ++i) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(out[0]);
      // The group goes first: once setuid() has given up root, setgid() would be refused. _exit()
      // keeps the child from running the test program's own exit handlers.
      if (::setgid(victim) != 0 || ::setuid(victim) != 0) ::_exit(100);
      ::unsetenv("XDG_RUNTIME_DIR");
      ::unsetenv("XDG_STATE_HOME");
      ::setenv("HOME", home.c_str(), 1);
      std::error_code ec;
      std::string problem;
      const fs::path dir = runtimeDirectory(ec, problem);
      const std::string text = dir.string() + "\n" + problem + "\n" + ec.message();
      ::_exit(::write(out[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 101);
    }
    ::close(out[1]);
    children.emplace_back(pid, out[0]);
  }
  std::vector<Choice> choices;
  for (auto [pid, fd] : children) {
    std::string text;
    char buffer[4096];
    // Ends at end of file, which needs every write end closed. The parent closed its copy before
    // the next fork, so later children hold none. Reading comes before waitpid() so that a child
    // cannot hang on a full pipe.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // "/tmp/a\n\nSuccess" has its breaks at 6 and 7: the path is "/tmp/a", the problem empty, the
    // error "Success". Without any line break, both searches give npos and the next check catches
    // it.
    const size_t first = text.find('\n'), second = text.find('\n', first + 1);
    // One failed child empties the whole result, which the callers notice by its size.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || second == std::string::npos) return {};
    choices.push_back({text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)});
  }
  return choices;
}

bool privateFolderOf(const fs::path& dir, uid_t uid) {
  struct stat st {};
  // lstat() looks at the entry itself, so a link to a private folder does not pass.
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 0777) == 0700;
}

class SquattedRuntimeDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown() still runs after a skip, with home_ empty.
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two other users needs root";
    home_ = makeTemp();
    // mkdtemp() made the folder 0700 for root, so without this the children could not enter their
    // own HOME.
    ASSERT_EQ(::chown(home_.c_str(), victim_, victim_), 0);
  }
  void TearDown() override {
    std::error_code ec;
    // The prefix catches the plain name as well as the longer ones that start with it. Victim uids
    // all have five digits, so it cannot match another victim's folder.
    for (const auto& entry : fs::directory_iterator("/tmp", ec))
      if (entry.path().string().rfind(tmpName_, 0) == 0) fs::remove_all(entry.path(), ec);
    fs::remove_all("/run/user/" + std::to_string(victim_), ec);
    if (!home_.empty()) fs::remove_all(home_, ec);
  }
  // Made by kSquatter before the victim's first process.
  void squat(const std::function<void()>& make) {
    make();
    // lchown() changes a symbolic link itself; chown() would follow it and give away /tmp.
    ASSERT_EQ(::lchown(tmpName_.c_str(), kSquatter, kSquatter), 0);
  }

  const uid_t victim_ = victimOfThisTest();
  // Built from victim_, which must therefore stay declared first.
  const std::string tmpName_ = "/tmp/velmora-" + std::to_string(victim_);
  fs::path home_;
};

}  // namespace

TEST_F(SquattedRuntimeDir, AFreeFolderInTmpIsTheVictimsOwn) {
  std::vector<Choice> c = chooseAsVictim(home_);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].path, tmpName_);
  EXPECT_EQ(c[0].problem, "");
  EXPECT_TRUE(privateFolderOf(tmpName_, victim_));
}

// Whatever another user left at /tmp/velmora-<uid>, the victim's processes, eight at once
// and one later, meet in one private folder of its own, and the first says whose the
// squatted name is. The record holds after the squatter gives the name up.
TEST_F(SquattedRuntimeDir, AnotherUsersFolderLinkOrFileIsPassedOverForOnePrivateFolder) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string says;
  };
  const Case cases[] = {
      {"folder 0777", [](const std::string& p) { fs::create_directory(p), fs::permissions(p, fs::perms::all); },
       " is a folder of "},
      {"symbolic link", [](const std::string& p) { fs::create_directory_symlink("/tmp", p); },
       " is a symbolic link of "},
      {"file", [](const std::string& p) { std::ofstream(p).put('x'); }, " is a file of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs the /tmp name free and a fresh home. The first pass undoes the framework's
    // own SetUp(), and the framework's TearDown() cleans up after the last case.
    TearDown();
    SetUp();
    squat([&] { c.make(tmpName_); });
    std::vector<Choice> first = chooseAsVictim(home_, 8);
    ASSERT_EQ(first.size(), 8u);
    const fs::path chosen = first[0].path;
    EXPECT_EQ(chosen.parent_path(), "/tmp");
    // The final dot tells a replacement folder from the squatted name, which also starts with the
    // bare prefix.
    EXPECT_EQ(chosen.filename().string().rfind("velmora-" + std::to_string(victim_) + ".", 0), 0u) << chosen;
    EXPECT_TRUE(privateFolderOf(chosen, victim_));
    size_t told = 0;
    for (const Choice& choice : first) {
      EXPECT_EQ(choice.path, chosen.string());
      // A child may stay silent about the problem, but at least one of the eight must tell it.
      if (choice.problem.empty()) continue;
      ++told;
      EXPECT_EQ(choice.problem.rfind(tmpName_ + c.says, 0), 0u) << choice.problem;
      EXPECT_NE(choice.problem.find("(uid 65534)"), std::string::npos) << choice.problem;
      EXPECT_NE(choice.problem.find("using " + chosen.string() + " instead"), std::string::npos) << choice.problem;
    }
    EXPECT_GE(told, 1u);
    // With the name free again, a fresh choice could take it, so the same answer afterwards shows
    // that the earlier choice was kept.
    fs::remove_all(tmpName_);
    std::vector<Choice> later = chooseAsVictim(home_);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].path, chosen.string());
  }
}

TEST_F(SquattedRuntimeDir, TheVictimsOwnFolderOpenToOthersIsRefusedAndNamed) {
  fs::create_directory(tmpName_);
  ::chmod(tmpName_.c_str(), 0755);
  ASSERT_EQ(::chown(tmpName_.c_str(), victim_, victim_), 0);
  std::vector<Choice> c = chooseAsVictim(home_);
  ASSERT_EQ(c.size(), 1u);
  // Another user's folder is passed over for a new one, but the victim's own with a wrong mode
  // gives no folder at all.
  EXPECT_EQ(c[0].path, "");
  EXPECT_EQ(c[0].error, std::make_error_code(std::errc::permission_denied).message());
  EXPECT_EQ(c[0].problem, tmpName_ + " is a folder of yours, mode 0755, so it cannot be the runtime folder");
}

TEST_F(SquattedRuntimeDir, TheLoginManagersFolderComesBeforeTmp) {
  const fs::path login = "/run/user/" + std::to_string(victim_);
  if (!fs::is_directory("/run/user")) GTEST_SKIP() << "no /run/user on this machine";
  fs::create_directory(login);
  ::chmod(login.c_str(), 0700);
  ASSERT_EQ(::chown(login.c_str(), victim_, victim_), 0);
  // The /tmp name is squatted too, so an empty problem shows that it plays no part once the login
  // folder serves.
  squat([&] { fs::create_directory(tmpName_); });
  std::vector<Choice> c = chooseAsVictim(home_);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].path, (login / "velmora").string());
  EXPECT_EQ(c[0].problem, "");
}
