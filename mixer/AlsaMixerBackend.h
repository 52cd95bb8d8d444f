#pragma once
#include "mixer/MixerBackend.h"

#include <memory>
#include <optional>

#include "platform/audio/AlsaMixerControl.h"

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
  // The card's control, opened to read its name and elements, is kept for the open()
  // that follows (a search asks for the caps, then opens the device it chose): each open
  // reads every element, a round trip apiece on the virtual console's card. A control no
  // open took goes at the next deviceCount() or with the backend.
  std::optional<MixerCaps> caps(uint32_t device) override;
  std::unique_ptr<MixerDevice> open(uint32_t device, MixerNotify notify) override;

 private:
  std::unique_ptr<platform::AlsaMixerControl> control();

  uint16_t vendorId_;
  uint16_t productId_;
  std::optional<int> card_;
  std::unique_ptr<platform::AlsaMixerControl> kept_;  // the last caps()'s, until the next open()
};

}  // namespace vxt::mixer
