/*
 * Formats in two passes, one to measure and one to write, so that no fixed buffer limits a log
 * text.
 */
#include "skin/core/SkinLogText.h"

#include <cstdarg>
#include <cstdio>

namespace vxt::skin {

std::string FormatLogText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Each pass uses up its argument list, so measuring works on a copy.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  return text;
}

}  // namespace vxt::skin
