/*
 * Takes the device root from the environment on each call; an empty variable counts as unset.
 */
#include "platform/core/DeviceRoot.h"

#include <cstdlib>

namespace vxt::platform {

std::filesystem::path deviceRoot() {
  const char* root = std::getenv("VXT_DEVICE_ROOT");
  return root && *root ? std::filesystem::path(root) : std::filesystem::path("/");
}

}  // namespace vxt::platform
