#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vxt::product {

// Values under the product key, read per-user first, then machine; a value
// counts only with the expected type. Writes go to the per-user hive and
// their failures (a hive lock not had within 250 ms among them) are ignored by the
// callers, as the device does not depend on them.
inline constexpr const char* kProductKey = "Software\\Velmora Technologies\\Voxtrel";
inline constexpr size_t kMaxPathBytes = 260;

std::optional<uint32_t> readProductDword(const char* name);
// REG_SZ only; a string longer than maxBytes (with its terminator) does not count.
std::optional<std::string> readProductString(const char* name, size_t maxBytes = kMaxPathBytes);
bool writeProductDword(const char* name, uint32_t value);

}  // namespace vxt::product
