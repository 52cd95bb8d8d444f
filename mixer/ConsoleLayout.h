#pragma once
#include "mixer/MixerLayout.h"
#include "mixer/MixerStateFile.h"

namespace vxt {

inline constexpr const char* kConsoleMixerName = "Velmora Voxtrel";

// The console's USB audio function as a mixer device. Destination 0 (playback):
// master volume and mute, and the sources wave, microphone, CD player, line in
// and MIDI, each with volume and mute. Destination 1 (recording): a multiplexer
// over its sources line in, microphone (which carries the record switch) and
// stereo mix, each with a volume. Windows 2000 shows one playback source less
// (no MIDI) and lists the multiplexer items in source order; later systems list
// them in reverse.
MixerLayout consoleMixerLayout(bool windows2000);

// The console's values as it powers up, by slot of consoleMixerLayout (either variant).
MixerStateFile::Defaults consoleMixerDefaults();

}  // namespace vxt
