#pragma once
#include "mixer/MixerBackend.h"

#include <optional>

namespace vxt::mixer {

// The console's sound card as the one mixer device, named by its card name (the
// USB product string): the card found by its USB ids, as for the sound output,
// and reached as "voxtrel:CARD=N". Its simple mixer elements are mapped by
// mapAlsaCard; volumes scale the element's range onto 0..65535; change events
// come from the card's control device.
class AlsaMixerBackend : public MixerBackend {
 public:
  AlsaMixerBackend(uint16_t vendorId, uint16_t productId) : vendorId_(vendorId), productId_(productId) {}

  // Looks for the card again.
  uint32_t deviceCount() override;
  std::optional<MixerCaps> caps(uint32_t device) override;
  std::unique_ptr<MixerDevice> open(uint32_t device, MixerNotify notify) override;

 private:
  uint16_t vendorId_;
  uint16_t productId_;
  std::optional<int> card_;
};

}  // namespace vxt::mixer
