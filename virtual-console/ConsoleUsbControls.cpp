/*
 * Answers and applies USB audio class requests on the console's element values. resolve turns a
 * setup packet into a target, an element and one of its channels, through the unit tables the
 * descriptors are also made from. answer then converts the stored value to its USB form, and take
 * converts back, checks and stores. Callers first ask isFor, because neither method checks the
 * request's type, recipient or interface itself.
 */
#include "virtual-console/ConsoleUsbControls.h"

#include "virtual-console/ConsoleAudioElements.h"
#include "virtual-console/ConsoleUsbDescriptors.h"

namespace vxt::console {

namespace {

constexpr uint8_t kSetCur = 0x01, kGetCur = 0x81, kGetMin = 0x82, kGetMax = 0x83, kGetRes = 0x84;
// The feature units' volumes span the whole signed 16-bit range in steps of one
// (1/256 dB), which the elements hold shifted to 0..65535.
constexpr long kVolumeOffset = 32768;

enum class Kind { Mute, Volume, Selector };

// Where a request lands: `element` indexes consoleAudioElements() and values_ alike, and `channel`
// is the element's own, counted from 0.
struct Target {
  Kind kind;
  size_t element;
  size_t channel;
};

std::optional<Target> featureTarget(const UsbFeatureUnit& f, uint8_t selector, uint8_t channel) {
  if (selector != kUsbMute && selector != kUsbVolume) return std::nullopt;
  const uint8_t bit = selector == kUsbMute ? kUsbMute : kUsbVolume;
  const uint8_t controls = channel == 0 ? f.masterControls : f.channelControls;
  const char* name = selector == kUsbMute ? f.muteElement : f.volumeElement;
  if (channel > 2 || (controls & bit) == 0 || !name) return std::nullopt;
  std::optional<size_t> element = findAudioElement(name);
  if (!element) return std::nullopt;
  // Master and channel 1 both become element channel 0, and channel 2 becomes 1. They do not
  // collide because no unit has the same control on the master and on its channels.
  return Target{selector == kUsbMute ? Kind::Mute : Kind::Volume, *element, channel == 0 ? 0u : channel - 1u};
}

// The high byte of wIndex is the unit and its low byte the interface; wValue holds the control
// selector and the channel. Index 0x0B00 with value 0x0202 is unit 11, volume, channel 2: element
// channel 1 of "PCM Playback Volume".
std::optional<Target> resolve(const platform::UsbSetup& s) {
  const uint8_t entity = static_cast<uint8_t>(s.index >> 8);
  const uint8_t selector = static_cast<uint8_t>(s.value >> 8), channel = static_cast<uint8_t>(s.value);
  for (const UsbFeatureUnit& f : consoleFeatureUnits())
    if (f.id == entity) return featureTarget(f, selector, channel);
  const UsbSelectorUnit& su = consoleSelectorUnit();
  if (su.id == entity && s.value == 0)
    if (std::optional<size_t> element = findAudioElement(su.element)) return Target{Kind::Selector, *element, 0};
  return std::nullopt;
}

// Low byte first, negative values in two's complement: -32768 gives 00 80.
std::vector<uint8_t> le16(long v) {
  auto u = static_cast<uint16_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
}

}  // namespace

ConsoleUsbControls::ConsoleUsbControls() { reset(); }

void ConsoleUsbControls::reset() { values_ = consoleAudioPowerUpValues(); }

bool ConsoleUsbControls::isFor(const platform::UsbSetup& s) {
  return s.type() == platform::kUsbTypeClass && s.recipient() == platform::kUsbRecipientInterface &&
         (s.index & 0xFF) == kUsbAudioControlInterface;
}

std::optional<std::vector<uint8_t>> ConsoleUsbControls::answer(const platform::UsbSetup& s) const {
  std::optional<Target> t = resolve(s);
  if (!t || !s.isIn()) return std::nullopt;
  // The index is not checked, so an element named in the unit tables needs a channel for each one
  // the unit declares.
  const long current = values_[t->element][t->channel];
  switch (t->kind) {
    case Kind::Mute:
      // A switch element is 1 when sound passes, the opposite of the USB mute value.
      if (s.request == kGetCur) return std::vector<uint8_t>{static_cast<uint8_t>(current == 0 ? 1 : 0)};
      break;
    case Kind::Selector:
      // Items count from 0 and selector pins from 1, so item 2 is reported as pin 3.
      if (s.request == kGetCur) return std::vector<uint8_t>{static_cast<uint8_t>(current + 1)};
      break;
    case Kind::Volume:
      switch (s.request) {
        case kGetCur:
          return le16(current - kVolumeOffset);
        case kGetMin:
          return le16(-kVolumeOffset);
        case kGetMax:
          return le16(kVolumeSteps - kVolumeOffset);
        case kGetRes:
          return le16(1);
      }
      break;
  }
  return std::nullopt;
}

bool ConsoleUsbControls::take(const platform::UsbSetup& s, std::span<const uint8_t> data) {
  std::optional<Target> t = resolve(s);
  if (!t || s.isIn() || s.request != kSetCur) return false;
  long value = 0;
  switch (t->kind) {
    case Kind::Mute:
      if (data.size() != 1 || data[0] > 1) return false;
      value = data[0] == 0 ? 1 : 0;
      break;
    case Kind::Selector:
      if (data.size() != 1) return false;
      // Pin 0 becomes -1 and is left to elementValueIsValid below, as is a pin past the last item.
      value = long(data[0]) - 1;
      break;
    case Kind::Volume:
      if (data.size() != 2) return false;
      // The cast restores the sign before the shift: bytes 00 80 are -32768 and give 0, bytes 00
      // 00 give 32768. Without it 00 80 would give 65536.
      value = long(static_cast<int16_t>(data[0] | data[1] << 8)) + kVolumeOffset;
      break;
  }
  const AudioElement& e = consoleAudioElements()[t->element];
  // values_ is written only past this check, so a refused request leaves the old value in place.
  if (!elementValueIsValid(e, value)) return false;
  values_[t->element][t->channel] = value;
  return true;
}

}  // namespace vxt::console
