#pragma once
#include <string>

namespace vxt::platform {

// The number at the start of `text` as strtod reads it in the "C" locale (a '.' decimal
// point), whatever locale the process runs in; 0 when it starts with none.
double cLocaleNumber(const std::string& text);

}  // namespace vxt::platform
