#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vxt::skin {

// The SKFF container around a bitmap file image: a label, the check value (two's
// complement of the sum of the stored bytes) and the payload stored bit-inverted.
// Used by the skin authors' tool; the skin engine reads SKFF with CPXSkffReader.
std::string PackSkff(std::string_view bitmapFile, std::string_view label = "VXTSKFF");

// The bitmap file image inside; empty with *error set when the header is cut, the
// payload is shorter than its size says, or the check rule is broken.
std::optional<std::string> UnpackSkff(std::string_view skffFile, std::string* error);

}  // namespace vxt::skin
