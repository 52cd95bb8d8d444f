#pragma once
#include <cstdint>
#include <string>

namespace vxt::skin {

inline constexpr std::int32_t kSkinLogWarning = 0;
inline constexpr std::int32_t kSkinLogError = 1;

struct SkinLogEntry {
  std::int32_t level = kSkinLogWarning;  // kSkinLogWarning, kSkinLogError; others show as "UNKNOWN"
  std::int32_t code = 0;                 // a skinlog::Code
  std::string message;
  std::string extra;  // may be empty
};

}  // namespace vxt::skin
