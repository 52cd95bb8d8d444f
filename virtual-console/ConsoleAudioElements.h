#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxt::console {

// The controls of the console's USB audio function, named, typed and scaled as
// the kernel's USB audio driver makes them from the function's terminals and units
// (derivation in docs/architecture.md). Shared by the console, which holds their
// values, and the control plugin, which shows them to ALSA programs.
enum class ElementKind { Volume, Switch, Enumerated };

struct AudioElement {
  const char* name;
  ElementKind kind;
  uint32_t channels;               // values the element holds
  std::vector<const char*> items;  // an enumerated element's items
  long initial;                    // every channel's value at power-up
};

const std::vector<AudioElement>& consoleAudioElements();
// Every element's values as the console starts, in the order of consoleAudioElements().
std::vector<std::vector<long>> consoleAudioPowerUpValues();
std::optional<size_t> findAudioElement(const std::string& name);

// A volume's steps: the feature units report the whole 16-bit range in 1/256 dB.
inline constexpr long kVolumeSteps = 65535;
inline constexpr int kVolumeMinCentiDb = -12800;  // -32768 / 256 dB
inline constexpr int kVolumeMaxCentiDb = 12799;   // +32767 / 256 dB

// Whether `value` is a value the element takes.
bool elementValueIsValid(const AudioElement& e, long value);

}  // namespace vxt::console
