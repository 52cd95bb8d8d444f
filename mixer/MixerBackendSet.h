#pragma once
#include "mixer/MixerBackend.h"

#include <memory>
#include <vector>

namespace vxt::mixer {

// Several backends seen as one list of devices: the devices of the first
// backend, then those of the second, and so on.
class MixerBackendSet : public MixerBackend {
 public:
  explicit MixerBackendSet(std::vector<std::unique_ptr<MixerBackend>> backends) : backends_(std::move(backends)) {}

  uint32_t deviceCount() override;
  std::optional<MixerCaps> caps(uint32_t device) override;
  std::unique_ptr<MixerDevice> open(uint32_t device, MixerNotify notify) override;

 private:
  // The backend holding `device`, with device turned into its own number.
  MixerBackend* locate(uint32_t& device);

  std::vector<std::unique_ptr<MixerBackend>> backends_;
};

}  // namespace vxt::mixer
