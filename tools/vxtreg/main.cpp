// vxtreg: queries, adds, deletes, imports and exports registry values, as reg.exe does.
#include <iostream>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "tools/vxtreg/Arguments.h"
#include "tools/vxtreg/Commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  vxt::tools::Arguments parsed;
  std::string error;
  // Exit code 2 is kept for a command line that does not parse, so that a script can tell it from
  // the 1 that runCommand returns when the operation itself failed.
  if (!vxt::tools::parseArguments(args, parsed, error)) {
    std::cerr << "vxtreg: " << error << "\n(vxtreg --help shows the usage)\n";
    return 2;
  }
  // Answered before the registry is set up, because the version needs none.
  if (parsed.operation == vxt::tools::Operation::Version) {
    std::cout << "vxtreg " << VXT_FILE_VERSION << "\n";
    return 0;
  }
  auto registry = vxt::platform::Registry::fromEnvironment();
  return vxt::tools::runCommand(parsed, registry, std::cout, std::cerr);
}
