/*
 * Describes the console as a USB device and serialises that description into descriptor bytes. The
 * tables of terminals and units form a graph joined by ids: each entry names the ids it takes its
 * signal from. audioControlUnits writes the graph out, and consoleConfigurationDescriptor wraps it
 * with the interfaces, the HID descriptor and the endpoint. Length fields that depend on content
 * are computed from it, while those of fixed layouts are literals that must match the bytes pushed
 * after them.
 */
#include "virtual-console/ConsoleUsbDescriptors.h"

#include "platform/usb/UsbSetup.h"
#include "virtual-console/ConsoleIdentity.h"
#include "virtual-console/ConsoleReportDescriptor.h"

namespace vxt::console {

namespace {

constexpr uint8_t kClassSpecificInterface = 0x24;
constexpr uint8_t kAcHeader = 0x01, kAcInputTerminal = 0x02, kAcOutputTerminal = 0x03, kAcMixerUnit = 0x04,
                  kAcSelectorUnit = 0x05, kAcFeatureUnit = 0x06;
constexpr uint8_t kClassAudio = 0x01, kSubclassControl = 0x01, kSubclassStreaming = 0x02, kClassHid = 0x03;
constexpr uint8_t kHidDescriptorType = 0x21, kHidReportType = 0x22;
constexpr uint8_t kChannels = 2;
constexpr uint16_t kLeftRight = 0x0003;
constexpr uint8_t kStringManufacturer = 1, kStringProduct = 2;

// USB descriptors are little-endian: 0x0301 is stored as 01 03.
void put16(std::vector<uint8_t>& d, uint16_t v) {
  d.push_back(static_cast<uint8_t>(v));
  d.push_back(static_cast<uint8_t>(v >> 8));
}

// The zeros are alternate setting 0, no protocol and no name string. `endpoints` must equal the
// number of endpoint descriptors that follow.
void putInterface(std::vector<uint8_t>& d, uint8_t number, uint8_t endpoints, uint8_t cls, uint8_t subclass) {
  d.insert(d.end(), {9, platform::kUsbDescriptorInterface, number, 0, endpoints, cls, subclass, 0, 0});
}

std::vector<uint8_t> audioControlUnits() {
  std::vector<uint8_t> d;
  for (const UsbInputTerminal& t : consoleInputTerminals()) {
    d.insert(d.end(), {12, kClassSpecificInterface, kAcInputTerminal, t.id});
    put16(d, t.type);
    d.insert(d.end(), {0, kChannels});
    put16(d, kLeftRight);
    d.insert(d.end(), {0, 0});
  }
  // Seven fixed bytes and three one-byte control masks (master, channel 1, channel 2) make the
  // length 10. The 1 after the source is the size of a mask; more channels would change both the
  // masks and the length.
  for (const UsbFeatureUnit& f : consoleFeatureUnits())
    d.insert(d.end(), {10, kClassSpecificInterface, kAcFeatureUnit, f.id, f.source, 1, f.masterControls,
                       f.channelControls, f.channelControls, 0});
  // The mix is fixed: a control bitmap of zeros, so the driver makes no control of it. The
  // bitmap must still be whole, one bit per input and output channel: the driver reads
  // the sources only as far as it reaches.
  const UsbMixerUnit& m = consoleMixerUnit();
  // One bit for each pair of input and output channel, rounded up to bytes: 5 sources * 2 * 2 = 20
  // bits, so 3 bytes. The descriptor is then 10 + 5 + 3 = 18 bytes long.
  const size_t bitmapBytes = (m.sources.size() * kChannels * kChannels + 7) / 8;
  d.insert(d.end(), {static_cast<uint8_t>(10 + m.sources.size() + bitmapBytes), kClassSpecificInterface, kAcMixerUnit,
                     m.id, static_cast<uint8_t>(m.sources.size())});
  d.insert(d.end(), m.sources.begin(), m.sources.end());
  d.push_back(kChannels);
  put16(d, kLeftRight);
  d.push_back(0);
  d.insert(d.end(), bitmapBytes, 0);
  d.push_back(0);
  const UsbSelectorUnit& s = consoleSelectorUnit();
  // Six fixed bytes and one for each source, 9 with three sources. The order of the sources sets
  // the pin numbers that requests use.
  d.insert(d.end(), {static_cast<uint8_t>(6 + s.sources.size()), kClassSpecificInterface, kAcSelectorUnit, s.id,
                     static_cast<uint8_t>(s.sources.size())});
  d.insert(d.end(), s.sources.begin(), s.sources.end());
  d.push_back(0);
  for (const UsbOutputTerminal& t : consoleOutputTerminals()) {
    d.insert(d.end(), {9, kClassSpecificInterface, kAcOutputTerminal, t.id});
    put16(d, t.type);
    d.insert(d.end(), {0, t.source, 0});
  }
  return d;
}

// Each character becomes one UTF-16 unit, so the text has to be ASCII. The length byte holds 2 + 2
// * size, which limits the text to 126 characters.
std::vector<uint8_t> stringOf(const std::string& text) {
  std::vector<uint8_t> d{static_cast<uint8_t>(2 + 2 * text.size()), platform::kUsbDescriptorString};
  // Going through uint8_t keeps a negative char from being sign-extended into the high byte.
  for (char c : text) put16(d, static_cast<uint8_t>(c));
  return d;
}

}  // namespace

// Five sources mixed to the speakers; line, microphone and the mix selectable for
// recording. The speakers' terminal comes first: the driver names each unit after the
// first output terminal that reaches it.
const std::vector<UsbInputTerminal>& consoleInputTerminals() {
  // Ids are shared by all terminals and units and must be unique, since the tables and the class
  // requests refer to them by number. Playback from the computer runs 1, 11, 20, 21, 30; line
  // recording runs 4, 22, 25, 31.
  static const std::vector<UsbInputTerminal> terminals = {
      {1, 0x0101}, {2, 0x0201}, {3, 0x0703}, {4, 0x0603}, {5, 0x0713}};
  return terminals;
}

// Terminals 2 and 4 and the mixer 20 each feed two units, so playback and recording levels are
// separate. A unit without a mute control has no mute element name, and its mask and its names
// must agree. Unit 23 mutes through the master channel, which gives its switch a single channel.
const std::vector<UsbFeatureUnit>& consoleFeatureUnits() {
  constexpr uint8_t kBoth = kUsbMute | kUsbVolume;
  static const std::vector<UsbFeatureUnit> units = {
      {11, 1, 0, kBoth, "PCM Playback Switch", "PCM Playback Volume"},
      {12, 2, 0, kBoth, "Mic Playback Switch", "Mic Playback Volume"},
      {13, 3, 0, kBoth, "CD Playback Switch", "CD Playback Volume"},
      {14, 4, 0, kBoth, "Line Playback Switch", "Line Playback Volume"},
      {15, 5, 0, kBoth, "Synthesizer Playback Switch", "Synthesizer Playback Volume"},
      {21, 20, 0, kBoth, "Speaker Playback Switch", "Speaker Playback Volume"},
      {22, 4, 0, kUsbVolume, nullptr, "Line Capture Volume"},
      {23, 2, kUsbMute, kUsbVolume, "Mic Capture Switch", "Mic Capture Volume"},
      {24, 20, 0, kUsbVolume, nullptr, "PCM Capture Volume"},
  };
  return units;
}

const UsbMixerUnit& consoleMixerUnit() {
  static const UsbMixerUnit mixer{20, {11, 12, 13, 14, 15}};
  return mixer;
}

// The order decides the recording items: item 0 is line (22), item 1 the microphone (23), item 2
// the mix (24).
const UsbSelectorUnit& consoleSelectorUnit() {
  static const UsbSelectorUnit selector{25, {22, 23, 24}, "PCM Capture Source"};
  return selector;
}

const std::vector<UsbOutputTerminal>& consoleOutputTerminals() {
  static const std::vector<UsbOutputTerminal> terminals = {{30, 0x0301, 21}, {31, 0x0101, 25}};
  return terminals;
}

std::vector<uint8_t> consoleDeviceDescriptor() {
  std::vector<uint8_t> d{18, platform::kUsbDescriptorDevice};
  put16(d, 0x0200);
  // Class, subclass and protocol are 0 because each interface states its own; 64 is the packet
  // size of endpoint 0.
  d.insert(d.end(), {0, 0, 0, 64});
  put16(d, kVendorId);
  put16(d, kProductId);
  put16(d, 0x0100);
  // The 0 after the two string indexes says there is no serial number string, and the 1 is the
  // number of configurations.
  d.insert(d.end(), {kStringManufacturer, kStringProduct, 0, 1});
  return d;
}

// Announces one report descriptor, with its length taken from the array (27 bytes), so the host
// asks for exactly what is there.
std::vector<uint8_t> consoleHidDescriptor() {
  std::vector<uint8_t> d{9, kHidDescriptorType};
  put16(d, 0x0111);
  d.insert(d.end(), {0, 1, kHidReportType});
  put16(d, static_cast<uint16_t>(kConsoleReportDescriptor.size()));
  return d;
}

std::vector<uint8_t> consoleHidEndpointDescriptor() {
  constexpr uint8_t kInterrupt = 0x03, kIntervalMs = 10;
  std::vector<uint8_t> d{7, platform::kUsbDescriptorEndpoint, kUsbHidEndpointAddress, kInterrupt};
  put16(d, kUsbHidPacketSize);
  d.push_back(kIntervalMs);
  return d;
}

// The whole comes to 9 + 9 + 9 + 195 + 9 + 9 + 9 + 7 = 256 bytes: configuration, control
// interface, header, units, streaming interface, HID interface, HID descriptor and endpoint. That
// is exactly kUsbMaxConfiguration, so another unit or endpoint does not fit unless something else
// shrinks.
std::vector<uint8_t> consoleConfigurationDescriptor() {
  const std::vector<uint8_t> units = audioControlUnits();
  std::vector<uint8_t> d;
  putInterface(d, kUsbAudioControlInterface, 0, kClassAudio, kSubclassControl);
  d.insert(d.end(), {9, kClassSpecificInterface, kAcHeader});
  put16(d, 0x0100);
  // This total covers the header and all units but not the interface descriptor before them: 9 +
  // 195 = 204.
  put16(d, static_cast<uint16_t>(9 + units.size()));
  d.insert(d.end(), {1, kUsbRecordingStreamInterface});
  d.insert(d.end(), units.begin(), units.end());
  putInterface(d, kUsbRecordingStreamInterface, 0, kClassAudio, kSubclassStreaming);
  putInterface(d, kUsbHidInterface, 1, kClassHid, 0);
  // The host assigns these to the interface descriptor they follow, so they have to come directly
  // after the HID one.
  for (const auto& part : {consoleHidDescriptor(), consoleHidEndpointDescriptor()})
    d.insert(d.end(), part.begin(), part.end());

  // Power is counted in steps of 2 mA, so 50 means 100 mA. The interface count has to match the
  // putInterface calls above.
  constexpr uint8_t kBusPowered = 0x80, kMaxPower100mA = 50, kInterfaces = 3;
  std::vector<uint8_t> c{9, platform::kUsbDescriptorConfiguration};
  // The body is built first because the total length, which includes these 9 bytes, stands at the
  // front.
  put16(c, static_cast<uint16_t>(9 + d.size()));
  c.insert(c.end(), {kInterfaces, 1, 0, kBusPowered, kMaxPower100mA});
  c.insert(c.end(), d.begin(), d.end());
  return c;
}

std::optional<std::vector<uint8_t>> consoleStringDescriptor(uint8_t index) {
  constexpr uint16_t kEnglishUs = 0x0409;
  switch (index) {
    // Index 0 lists the languages instead of holding text; the other strings exist in this one
    // language only.
    case 0: {
      std::vector<uint8_t> d{4, platform::kUsbDescriptorString};
      put16(d, kEnglishUs);
      return d;
    }
    case kStringManufacturer:
      return stringOf(kManufacturerName);
    case kStringProduct:
      return stringOf(kProductName);
  }
  return std::nullopt;
}

}  // namespace vxt::console
