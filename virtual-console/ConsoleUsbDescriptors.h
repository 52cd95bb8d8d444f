#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxt::console {

// The console as one whole USB device: its audio control function, whose units the
// kernel's USB audio driver turns into the elements of consoleAudioElements() by its
// naming rules (docs/architecture.md), a recording stream interface with only its
// zero-bandwidth setting, and the HID interface of the buttons. Every unit is listed
// once here; the descriptors and the answers to the class requests are made from it.

// Feature unit controls, as bits of bmaControls and as control selectors (bit + 1).
inline constexpr uint8_t kUsbMute = 0x01;
inline constexpr uint8_t kUsbVolume = 0x02;

struct UsbInputTerminal {
  uint8_t id;
  uint16_t type;  // 0x0101 USB stream, 0x0201 microphone, 0x0603 line, 0x0703 CD, 0x0713 synthesizer
};

struct UsbFeatureUnit {
  uint8_t id, source;
  uint8_t masterControls;   // on the master channel (0): one element channel
  uint8_t channelControls;  // on channels 1 and 2: element channels 0 and 1
  const char* muteElement;  // a switch element: on is not muted
  const char* volumeElement;
};

struct UsbSelectorUnit {
  uint8_t id;
  std::array<uint8_t, 3> sources;  // items 0, 1, 2 are input pins 1, 2, 3
  const char* element;
};

struct UsbOutputTerminal {
  uint8_t id;
  uint16_t type;  // 0x0101 USB stream, 0x0301 speaker
  uint8_t source;
};

struct UsbMixerUnit {
  uint8_t id;
  std::array<uint8_t, 5> sources;
};

const std::vector<UsbInputTerminal>& consoleInputTerminals();
const std::vector<UsbFeatureUnit>& consoleFeatureUnits();
const UsbMixerUnit& consoleMixerUnit();
const UsbSelectorUnit& consoleSelectorUnit();
const std::vector<UsbOutputTerminal>& consoleOutputTerminals();

inline constexpr uint8_t kUsbAudioControlInterface = 0;
inline constexpr uint8_t kUsbRecordingStreamInterface = 1;
inline constexpr uint8_t kUsbHidInterface = 2;
inline constexpr uint8_t kUsbHidEndpointAddress = 0x81;
// The buttons' input report (3 bytes) fits one packet.
inline constexpr uint16_t kUsbHidPacketSize = 8;
// gadgetfs answers a descriptor request with at most 256 bytes, so a longer
// configuration never enumerates.
inline constexpr size_t kUsbMaxConfiguration = 256;

std::vector<uint8_t> consoleDeviceDescriptor();
std::vector<uint8_t> consoleConfigurationDescriptor();
std::vector<uint8_t> consoleHidDescriptor();  // the HID class descriptor inside the configuration
std::vector<uint8_t> consoleHidEndpointDescriptor();
// String descriptor `index` (0: the languages); nullopt for one the device lacks.
std::optional<std::vector<uint8_t>> consoleStringDescriptor(uint8_t index);

}  // namespace vxt::console
