#include "virtual-console/ConsoleRoot.h"

#include "platform/core/DeviceRoot.h"
#include "platform/core/RuntimeDir.h"

namespace vxt::console {

std::filesystem::path defaultConsoleRoot(std::error_code& ec) {
  ec.clear();
  // A program pointed at a console (vxt-console env) finds that one.
  if (std::filesystem::path root = platform::deviceRoot(); root != "/") return root;
  std::filesystem::path runtime = platform::runtimeDirectory(ec);
  if (ec) return {};
  return runtime / "virtual-console";
}

}  // namespace vxt::console
