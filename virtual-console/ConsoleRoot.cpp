#include "virtual-console/ConsoleRoot.h"

#include "platform/core/DeviceRoot.h"
#include "platform/core/RuntimeDir.h"

namespace vxt::console {

std::filesystem::path defaultConsoleRoot(std::error_code& ec, std::string* problem) {
  ec.clear();
  // A program pointed at a console (vxt-console env) finds that one.
  if (std::filesystem::path root = platform::deviceRoot(); root != "/") return root;
  std::string unused;
  std::filesystem::path runtime = platform::runtimeDirectory(ec, problem ? *problem : unused);
  if (ec) return {};
  return runtime / "virtual-console";
}

}  // namespace vxt::console
