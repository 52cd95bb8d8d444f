#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/AudioOutput.h"

namespace vxt::platform {

// The sink of the user's sound server (PulseAudio, or PipeWire through its PulseAudio
// interface) that plays ALSA card `card` of the USB device vendorId:productId: the
// sink whose property "alsa.card" is the card number and whose "device.vendor.id" and
// "device.product.id" are those ids, preferring the card's PCM device 0. Null when no server answers within
// a short bounded wait (the server is never spawned) or when none of its sinks is that
// card's: the server's default sink is never used.
std::unique_ptr<AudioDevice> findServerSinkOfCard(int card, uint16_t vendorId, uint16_t productId);

}  // namespace vxt::platform
