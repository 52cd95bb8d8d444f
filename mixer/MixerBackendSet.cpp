#include "mixer/MixerBackendSet.h"

namespace vxt::mixer {

uint32_t MixerBackendSet::deviceCount() {
  uint32_t count = 0;
  for (auto& b : backends_) count += b->deviceCount();
  return count;
}

// With backends of 2 and 3 devices, number 4 becomes device 2 of the second; a number past the end
// gives null.
MixerBackend* MixerBackendSet::locate(uint32_t& device) {
  for (auto& b : backends_) {
    uint32_t count = b->deviceCount();
    if (device < count) return b.get();
    device -= count;
  }
  return nullptr;
}

std::optional<MixerCaps> MixerBackendSet::caps(uint32_t device) {
  MixerBackend* b = locate(device);
  return b ? b->caps(device) : std::nullopt;
}

std::unique_ptr<MixerDevice> MixerBackendSet::open(uint32_t device, MixerNotify notify) {
  MixerBackend* b = locate(device);
  return b ? b->open(device, std::move(notify)) : nullptr;
}

}  // namespace vxt::mixer
