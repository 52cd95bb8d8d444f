#pragma once
#include "mixer/MixerBackend.h"

#include <vector>

namespace vxt {

// Every ALSA sound card as a mixer device named by its card name, its simple
// mixer elements mapped onto lines and controls by mapAlsaCard. Volumes scale
// the element's range onto 0..65535; change events come from the card's
// control device.
class AlsaMixerBackend : public MixerBackend {
 public:
  // Lists the cards again.
  uint32_t deviceCount() override;
  std::optional<MixerCaps> caps(uint32_t device) override;
  std::unique_ptr<MixerDevice> open(uint32_t device, MixerNotify notify) override;

 private:
  std::vector<int> cards_;
};

}  // namespace vxt
