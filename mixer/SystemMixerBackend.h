#pragma once
#include "mixer/MixerBackend.h"

#include <memory>

namespace vxt {

// The mixer devices a program sees: the virtual console's first, when
// VXT_DEVICE_ROOT names a folder other than "/" (present while that folder
// holds mixer.state), then every ALSA sound card.
std::unique_ptr<MixerBackend> makeSystemMixerBackend(bool windows2000);

}  // namespace vxt
