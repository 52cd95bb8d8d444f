/*
 * Scanning starts at index 1, so an empty list or a lone program name leaves the defaults.
 */
#include "cpl/StartOptions.h"

#include <algorithm>
#include <cctype>

namespace vxt::cpl {

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(argument.begin(), argument.end(), argument.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (argument == "-hide") options.hide = true;
  }
  return options;
}

}  // namespace vxt::cpl
