#include "mixer/SystemMixerBackend.h"

#include "mixer/AlsaMixerBackend.h"
#include "mixer/MixerBackendSet.h"
#include "mixer/VirtualMixerBackend.h"

#include <cstdlib>
#include <filesystem>

namespace vxt {

std::unique_ptr<MixerBackend> makeSystemMixerBackend(bool windows2000) {
  std::vector<std::unique_ptr<MixerBackend>> backends;
  const char* root = std::getenv("VXT_DEVICE_ROOT");
  if (root && *root && std::filesystem::path(root) != "/")
    backends.push_back(std::make_unique<VirtualMixerBackend>(root, windows2000));
  backends.push_back(std::make_unique<AlsaMixerBackend>());
  return std::make_unique<MixerBackendSet>(std::move(backends));
}

}  // namespace vxt
