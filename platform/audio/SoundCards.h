#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vxt::platform {

// The sound card of a USB audio function: the lowest N whose
// <device root>/proc/asound/cardN/usbid holds vendor:product.
std::optional<int> findSoundCardByUsbId(uint16_t vendorId, uint16_t productId);

// The ALSA name of card N's control device and playback PCM, "voxtrel:CARD=N":
// defined by the installed configuration for a real card (its hw control, plughw
// playback) and by the virtual console's configuration for its own.
std::string consoleCardDevice(int card);

}  // namespace vxt::platform
