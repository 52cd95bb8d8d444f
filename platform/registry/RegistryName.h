#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vxt::platform {

// The two hives this build keeps.
enum class Hive { User, Machine };

// "HKEY_CURRENT_USER" / "HKEY_LOCAL_MACHINE", as REGEDIT4 files spell the roots.
std::string_view hiveRootName(Hive hive);

// Key and value names compare as Windows compares them: ASCII letters without case.
bool equalsNoCase(std::string_view a, std::string_view b);

// Orders names and key paths without case, with '\' before every other character, so
// that a key's subkeys follow it directly (depth-first, children sorted by name).
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// A key path relative to a hive root: components separated by '\', none empty, none
// longer than 255 bytes, no control characters, at most kMaxKeyDepth of them and
// kMaxKeyPathBytes in all; one trailing '\' is dropped. The empty path is the hive
// root. nullopt when invalid.
inline constexpr size_t kMaxKeyDepth = 512;
inline constexpr size_t kMaxKeyPathBytes = 32767;
std::optional<std::string> normaliseKeyPath(std::string_view path);
// Why normaliseKeyPath refuses the path ("" when it does not).
std::string keyPathProblem(std::string_view path);

// Value names: any text without control characters; "" is the default value.
bool isValidValueName(std::string_view name);

// A key path that may start with a root: "HKCU\...", "HKEY_LOCAL_MACHINE\...".
struct RootedKey {
  std::optional<Hive> hive;  // nullopt when the path names no root
  std::string path;          // normalised, relative to the root
};
// UnsupportedRoot for the other Windows roots, InvalidKey for a bad path.
std::error_code splitRootedKey(std::string_view text, RootedKey& out);

}  // namespace vxt::platform
