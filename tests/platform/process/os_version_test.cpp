#include "platform/process/OsVersion.h"

#include "platform/support/ScopedEnv.h"

#include <gtest/gtest.h>

using vxt::platform::OsVersion;
using vxt::platform::osVersion;
using vxt::test::ScopedEnv;

namespace {

OsVersion unset() {
  ScopedEnv env("VXT_OS_VERSION", nullptr);
  return osVersion();
}

TEST(OsVersion, LinuxBuildReportsAVersionAbove50) {
  const OsVersion v = unset();
  EXPECT_TRUE(v.major > 5 || (v.major == 5 && v.minor > 0)) << v.major << "." << v.minor;
}

TEST(OsVersion, OverrideGivesTheStatedVersion) {
  const struct {
    const char* value;
    OsVersion version;
  } cases[] = {{"4.0", {4, 0}},   {"5.0", {5, 0}},   {"4.10", {4, 10}},
               {"10.0", {10, 0}}, {"05.01", {5, 1}}, {"4294967295.0", {4294967295u, 0}}};
  for (const auto& c : cases) {
    ScopedEnv env("VXT_OS_VERSION", c.value);
    EXPECT_EQ(osVersion(), c.version) << c.value;
  }
}

TEST(OsVersion, MalformedOverrideIsIgnored) {
  const OsVersion real = unset();
  for (const char* value : {"", "5", "5.", ".0", "5.0.1", "a.b", "5.x", "-1.0", "+5.0", " 5.0", "5.0 ", "5,0", "5 .0",
                            "4294967296.0", "0x5.0"}) {
    ScopedEnv env("VXT_OS_VERSION", value);
    EXPECT_EQ(osVersion(), real) << '"' << value << '"';
  }
}

}  // namespace
