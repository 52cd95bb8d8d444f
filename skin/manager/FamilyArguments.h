#pragma once
#include <cstdint>
#include <string>

namespace vxt::skin {

class CPXSkinLog;

// "HORIZONTAL" gives 0 and "VERTICAL" 1 (any case, spaces removed); anything else logs the
// family's error entry with the argument and leaves `type` as it is.
void ParseOrientation(CPXSkinLog& log, const std::string& argument, int& type, std::int32_t code, const char* message,
                      const char* extra);

// Error entry 1012 "Argument ... incomplete." for `argument`.
void ReportIncomplete(CPXSkinLog& log, const std::string& argument);

}  // namespace vxt::skin
