#pragma once

#include <string>
#include <vector>

namespace vxt::cpl {

// What the command line asks for. Each argument after the program name is lower-cased
// and compared whole: "-hide" starts the window hidden, "-trace" is accepted and
// ignored, anything else is ignored.
struct StartOptions {
  bool hide = false;
};

StartOptions ParseStartOptions(const std::vector<std::string>& arguments);

}  // namespace vxt::cpl
