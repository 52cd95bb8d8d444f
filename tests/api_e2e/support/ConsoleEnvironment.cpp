/*
 * Builds the environment that a test's child programs inherit; isolateHives has to run after
 * applyEnvironment, because each setenv overwrites and the last value set wins.
 */
#include "api_e2e/support/ConsoleEnvironment.h"

#include <cstdlib>
#include <sstream>

namespace vxt::test {

std::filesystem::path makeTempDir(const char* pattern) {
  std::string path = pattern;
  return ::mkdtemp(path.data()) ? std::filesystem::path(path) : std::filesystem::path();
}

void applyEnvironment(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos || line.rfind("export", 0) == 0) continue;
    std::string value, quoted = line.substr(eq + 1);
    bool inQuotes = false;
    // A backslash counts only outside quotes, where the next character is taken literally:
    // 'it'\''s' closes the quotes, adds one apostrophe, reopens them and yields it's.
    for (size_t i = 0; i < quoted.size(); ++i) {
      if (quoted[i] == '\'') {
        inQuotes = !inQuotes;
      } else if (!inQuotes && quoted[i] == '\\' && i + 1 < quoted.size()) {
        value += quoted[++i];
      } else {
        value += quoted[i];
      }
    }
    ::setenv(line.substr(0, eq).c_str(), value.c_str(), 1);
  }
}

void isolateHives(const std::filesystem::path& root) {
  ::setenv("VXT_REGISTRY_MACHINE", (root / "system.reg").c_str(), 1);
  ::setenv("VXT_REGISTRY_USER", (root / "user.reg").c_str(), 1);
}

}  // namespace vxt::test
