#include "virtual-console/ConsoleRoot.h"

#include "platform/RuntimeDir.h"

#include <cstdlib>

namespace vxt::console {

std::filesystem::path defaultConsoleRoot(std::error_code& ec) {
  ec.clear();
  const char* root = std::getenv("VXT_DEVICE_ROOT");
  if (root && *root && std::filesystem::path(root) != "/") return root;
  std::filesystem::path runtime = platform::runtimeDirectory(ec);
  if (ec) return {};
  return runtime / "virtual-console";
}

}  // namespace vxt::console
