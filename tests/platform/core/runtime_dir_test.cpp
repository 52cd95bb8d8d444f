#include "platform/core/RuntimeDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using vxt::platform::runtimeDirectory;

namespace {

struct ScopedEnv {
  std::string name;
  std::optional<std::string> old;
  ScopedEnv(const char* n, const char* value) : name(n) {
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
  char tmpl[] = "/tmp/vxt-rt-XXXXXX";
  return fs::path(::mkdtemp(tmpl));
}

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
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
  fs::create_directory(base / "velmora");
  ::chmod((base / "velmora").c_str(), 0755);
  std::error_code ec;
  EXPECT_TRUE(runtimeDirectory(ec).empty());
  EXPECT_EQ(ec, std::errc::permission_denied);

  fs::remove(base / "velmora");
  fs::create_symlink("/tmp", base / "velmora");
  EXPECT_TRUE(runtimeDirectory(ec).empty());
  EXPECT_EQ(ec, std::errc::not_a_directory);
  fs::remove_all(base);
}
