/*
 * Holds the rules for registry names: how they compare and sort, which are valid, and which roots
 * a path may start with. Comparison and ordering share one ASCII case folding, so names that
 * compare equal also meet in a NoCaseLess map. A path is judged by keyPathProblem, and
 * normaliseKeyPath and splitRootedKey build on its answer.
 */
#include "platform/registry/RegistryName.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/registry/RegistryError.h"

namespace vxt::platform {

namespace {

constexpr size_t kMaxKeyComponent = 255;

// Works on ASCII letters without the locale, so bytes of UTF-8 sequences compare exactly.
char foldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Zero puts '\' before a space, so "a\b" sorts ahead of "a b" although '\' has the higher
// character code.
unsigned char sortKey(char c) { return c == '\\' ? 0 : static_cast<unsigned char>(foldCase(c)); }

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as control
// characters.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

struct RootName {
  std::string_view name;
  std::optional<Hive> hive;  // nullopt: a root this build does not keep
};
// The roots without a hive are listed so that "HKCR\x" is refused instead of being read as a key
// named HKCR.
constexpr std::array<RootName, 10> kRoots{{
    {"HKEY_CURRENT_USER", Hive::User},
    {"HKCU", Hive::User},
    {"HKEY_LOCAL_MACHINE", Hive::Machine},
    {"HKLM", Hive::Machine},
    {"HKEY_CLASSES_ROOT", std::nullopt},
    {"HKCR", std::nullopt},
    {"HKEY_USERS", std::nullopt},
    {"HKU", std::nullopt},
    {"HKEY_CURRENT_CONFIG", std::nullopt},
    {"HKCC", std::nullopt},
}};

}  // namespace

std::string_view hiveRootName(Hive hive) { return hive == Hive::User ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE"; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldCase(x) == foldCase(y); });
}

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return sortKey(x) < sortKey(y); });
}

std::string keyPathProblem(std::string_view path) {
  // Drops one '\' at most: "a\" passes as "a", while "a\\" leaves "a\", whose last component is
  // empty and refused.
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.size() > kMaxKeyPathBytes) return "a key path longer than " + std::to_string(kMaxKeyPathBytes) + " bytes";
  if (path.empty()) return {};
  size_t depth = 0;
  for (size_t start = 0;; ++depth) {
    size_t end = std::min(path.find('\\', start), path.size());
    std::string_view component = path.substr(start, end - start);
    if (component.empty()) return "an empty key name";
    if (component.size() > kMaxKeyComponent)
      return "a key name longer than " + std::to_string(kMaxKeyComponent) + " bytes";
    if (std::any_of(component.begin(), component.end(), isControl)) return "a control character in a key name";
    // `depth` counts the components before this one, so 512 components pass and the 513th is
    // refused.
    if (depth == kMaxKeyDepth) return "a key deeper than " + std::to_string(kMaxKeyDepth) + " levels";
    if (end == path.size()) return {};
    start = end + 1;
  }
}

std::optional<std::string> normaliseKeyPath(std::string_view path) {
  if (!keyPathProblem(path).empty()) return std::nullopt;
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

bool isValidValueName(std::string_view name) { return std::none_of(name.begin(), name.end(), isControl); }

std::error_code splitRootedKey(std::string_view text, RootedKey& out) {
  std::string_view first = text.substr(0, text.find('\\'));
  // Cleared first, so a root from an earlier use of `out` cannot remain.
  out.hive.reset();
  for (const auto& root : kRoots) {
    if (!equalsNoCase(first, root.name)) continue;
    if (!root.hive) return RegistryError::UnsupportedRoot;
    out.hive = root.hive;
    // A bare "HKCU" has no '\' to skip: min(4, 5) removes the four letters and leaves the empty
    // path, the hive root.
    text.remove_prefix(std::min(text.size(), first.size() + 1));
    break;
  }
  // Refuses names such as "HKEY_ABC" that look like a root but are not in the table, which would
  // otherwise become ordinary keys.
  if (!out.hive && first.size() >= 5 && equalsNoCase(first.substr(0, 5), "HKEY_"))
    return RegistryError::UnsupportedRoot;
  auto path = normaliseKeyPath(text);
  if (!path) return RegistryError::InvalidKey;
  out.path = std::move(*path);
  return {};
}

}  // namespace vxt::platform
