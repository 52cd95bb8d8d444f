/*
 * Frees the settings records and turns script numbers into int with a defined result for extreme
 * input too.
 */
#include "skin/manager/FamilySettings.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vxt::skin {

bool ReleaseFamilySettings(void*& slot) {
  delete static_cast<FamilySettings*>(slot);
  slot = nullptr;
  return true;
}

int ParseInteger(std::string_view text) {
  const std::string terminated(text);
  const long long value = std::strtoll(terminated.c_str(), nullptr, 10);
  // Keeps the low 32 bits: 4294967297 becomes 1.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

int TruncateToInt(double value) {
  // Written as a negated range test so that NaN, which fails both comparisons, also gives INT_MIN.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace vxt::skin
