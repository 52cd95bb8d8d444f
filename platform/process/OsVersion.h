#pragma once
#include <cstdint>

namespace vxt::platform {

// The operating-system version that the system's version checks see (the analogue
// of GetVersionExA). Those checks compare against Windows versions (below 5.0 is too
// old, exactly 5.0 selects an older mixer path), which no Linux kernel version maps
// onto, so this build reports the fixed version 6.0 and the kernel's version plays no
// part. VXT_OS_VERSION="major.minor" (decimal digits only, each fitting 32 bits)
// overrides it, so that tests can exercise 4.x and 5.0; any other value is ignored.
struct OsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  bool operator==(const OsVersion&) const = default;
};

OsVersion osVersion();

}  // namespace vxt::platform
