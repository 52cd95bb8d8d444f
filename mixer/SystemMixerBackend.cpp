#include "mixer/SystemMixerBackend.h"

#include "mixer/AlsaMixerBackend.h"

namespace vxt::mixer {

std::unique_ptr<MixerBackend> makeSystemMixerBackend() {
  return std::make_unique<AlsaMixerBackend>(VXT_VENDOR_ID, VXT_PRODUCT_ID);
}

}  // namespace vxt::mixer
