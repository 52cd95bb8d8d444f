#pragma once

#include <string>
#include <string_view>

namespace vxt::cpl {

// Room a text value may take, its terminating zero included.
inline constexpr size_t kRegistryTextBytes = 260;

// A text value of `key`, from the per-user hive, else from the machine hive. True when a
// value of the text type was found; otherwise `out` is empty.
bool ReadRegistryString(std::string_view key, std::string_view name, std::string& out);

// The same for callers that only want the text.
std::string RegistryText(std::string_view key, std::string_view name);

}  // namespace vxt::cpl
