#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace vxt::skin {

class CPXSkinLog;

// "HORIZONTAL" gives 0 and "VERTICAL" 1 (any case, spaces removed); anything else logs the
// family's error entry with the argument and leaves `type` as it is.
void ParseOrientation(CPXSkinLog& log, const std::string& argument, int& type, std::int32_t code, const char* message,
                      const char* extra);

// Four comma-separated numbers, each rounded; without exactly three commas the argument is
// reported (1012) and the values stay.
void ParseFourNumbers(CPXSkinLog& log, const std::string& argument, std::array<int, 4>& values);

// Error entry 1012 "Argument ... incomplete." for `argument`.
void ReportIncomplete(CPXSkinLog& log, const std::string& argument);

}  // namespace vxt::skin
