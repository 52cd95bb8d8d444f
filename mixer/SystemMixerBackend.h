#pragma once
#include "mixer/MixerBackend.h"

#include <memory>

namespace vxt::mixer {

// The mixer devices a program sees: the console's sound card, found by its USB
// ids under the device root (a real console's or the virtual one's).
std::unique_ptr<MixerBackend> makeSystemMixerBackend();

}  // namespace vxt::mixer
