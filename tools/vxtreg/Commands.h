#pragma once
#include <ostream>

#include "platform/registry/Registry.h"
#include "tools/vxtreg/Arguments.h"

namespace vxt::tools {

// Carries out a checked command line; the exit code: 0 done, 1 failed (said on `err`).
int runCommand(const Arguments& args, platform::Registry& registry, std::ostream& out, std::ostream& err);

}  // namespace vxt::tools
