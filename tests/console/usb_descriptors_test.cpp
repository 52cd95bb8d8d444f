// The console's USB descriptors read back as the kernel's USB audio driver reads them:
// the controls it would make, named by its rules, must be exactly the elements the
// console's plugin card shows, and the configuration must fit what gadgetfs serves.
#include "virtual-console/ConsoleUsbDescriptors.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>

#include "virtual-console/ConsoleAudioElements.h"

using namespace vxt::console;

namespace {

struct Entity {
  uint8_t subtype = 0;
  std::vector<uint8_t> bytes;  // the whole descriptor
};

// Ordered by name alone, which is enough to line up the two lists for comparison. Items stay empty
// except for a selector.
struct Control {
  std::string name;
  uint32_t channels;
  std::vector<std::string> items;
  bool operator<(const Control& o) const { return name < o.name; }
};

// The audio driver's reading of one audio control interface (its mixer parser's rules).
class DriverView {
 public:
  // Steps from descriptor to descriptor by the length in each first byte; a length below 2 ends
  // the walk, which could otherwise stand still. Class-specific descriptors (0x24) are kept by
  // their ID in byte 3, and only inside the audio control interface. The header (subtype 1) has no
  // ID and is skipped.
  explicit DriverView(std::span<const uint8_t> config) {
    for (size_t at = 0; at + 2 <= config.size() && config[at] >= 2; at += config[at]) {
      std::span<const uint8_t> d = config.subspan(at, config[at]);
      if (d[1] == 0x04) inAudioControl_ = d[5] == 0x01 && d[6] == 0x01;
      if (!inAudioControl_ || d[1] != 0x24 || d.size() < 4 || d[2] == 0x01) continue;
      entities_[d[3]] = {d[2], {d.begin(), d.end()}};
      if (d[2] == 0x03) outputs_.push_back(d[3]);
    }
  }

  // Walks back from each output terminal through its source (byte 7) towards the inputs. The
  // visited set is shared by all outputs, so a unit that two of them reach is named after the
  // first.
  std::vector<Control> controls() {
    for (uint8_t ot : outputs_) {
      oterm_ = ot;
      parse(entities_.at(ot).bytes[7]);
    }
    return controls_;
  }

 private:
  static constexpr uint8_t kIt = 0x02, kOt = 0x03, kMixer = 0x04, kSelector = 0x05, kFeature = 0x06;

  // The terminal type is stored low byte first; only terminals have it at these offsets.
  uint16_t type(uint8_t id) const { return entities_.at(id).bytes[4] | entities_.at(id).bytes[5] << 8; }

  // The terminal a unit's signal starts from, through feature units; a mixer or a
  // selector stands for itself.
  uint8_t inputOf(uint8_t id) const {
    const Entity& e = entities_.at(id);
    return e.subtype == kFeature ? inputOf(e.bytes[4]) : id;
  }

  // With termOnly a mixer or selector gives no name, which makes the caller fall back to the
  // output terminal. Without it they are named, as a selector's items need.
  std::string termName(uint8_t id, bool termOnly) const {
    const Entity& e = entities_.at(id);
    if (e.subtype == kMixer) return termOnly ? "" : "Mixer";
    if (e.subtype == kSelector) return termOnly ? "" : "Selector";
    const uint16_t t = type(id);
    if ((t & 0xFF00) == 0x0100) return "PCM";
    if ((t & 0xFF00) == 0x0200) return "Mic";
    static const std::map<uint16_t, std::string> names = {
        {0x0301, "Speaker"}, {0x0603, "Line"}, {0x0703, "CD"}, {0x0713, "Synthesizer"}};
    auto it = names.find(t);
    return it == names.end() ? "" : it->second;
  }

  // An output terminal of a USB streaming type (0x01xx) sends sound to the host, so what feeds it
  // is capture; other outputs are playback.
  bool capture() const { return (type(oterm_) & 0xFF00) == 0x0100; }

  void parse(uint8_t id) {
    // Marked before its sources are followed, so a shared unit gives its controls once and a loop
    // would end.
    if (!visited_.insert(id).second) return;
    const Entity& e = entities_.at(id);
    const std::vector<uint8_t>& d = e.bytes;
    if (e.subtype == kSelector)
      for (uint8_t i = 0; i < d[4]; ++i) parse(d[5 + i]);
    if (e.subtype == kMixer) {
      // Its sources are read only as far as its control bitmap (one bit per input and
      // output channel, after bNrChannels, wChannelConfig and iChannelNames) reaches.
      const size_t outputs = d[5 + d[4]], bitmap = 5 + d[4] + 4;
      for (size_t i = 0, inputs = 0; i < d[4]; ++i) {
        parse(d[5 + i]);
        inputs += 2;
        // Each input counts as stereo. Three inputs into two outputs need 12 bits, so 2 bytes, and
        // with the closing name index the descriptor must be at least 15 long. If it is shorter,
        // the sources after the current one are never read and their controls go missing.
        if (bitmap + (inputs * outputs + 7) / 8 + 1 > d[0]) break;
      }
    }
    if (e.subtype == kSelector) {
      Control c{termName(oterm_, true) + (capture() ? " Capture Source" : " Playback Source"), 1, {}};
      // The items follow the pins' order, each named by what lies behind any feature units.
      for (uint8_t i = 0; i < d[4]; ++i) c.items.push_back(termName(inputOf(d[5 + i]), false));
      controls_.push_back(c);
    }
    if (e.subtype != kFeature) return;
    parse(d[4]);
    // Seven fixed bytes surround one control entry for the master and one for each channel: a
    // length of 10 with 1-byte entries gives 3 - 1 = 2 channels. The indexing below relies on
    // 1-byte entries.
    const size_t channels = (d[0] - 7) / d[5] - 1;
    for (uint8_t bit : {kUsbMute, kUsbVolume}) {
      // The source names the control if it is a terminal; behind a mixer the output does, giving
      // for example "Speaker Playback Volume".
      std::string name = termName(inputOf(d[4]), true);
      if (name.empty()) name = termName(oterm_, true);
      name += std::string(capture() ? " Capture" : " Playback") + (bit == kUsbMute ? " Switch" : " Volume");
      uint32_t perChannel = 0;
      for (size_t ch = 1; ch <= channels; ++ch) perChannel += (d[6 + ch] & bit) ? 1 : 0;
      // Byte 7 belongs to channel 1, whose bit decides whether the per-channel control exists;
      // byte 6 is the master's and makes a control of one channel.
      if (d[7] & bit) controls_.push_back({name, perChannel, {}});
      if (d[6] & bit) controls_.push_back({name, 1, {}});
    }
  }

  bool inAudioControl_ = false;
  std::map<uint8_t, Entity> entities_;
  std::vector<uint8_t> outputs_;
  std::set<uint8_t> visited_;
  uint8_t oterm_ = 0;
  std::vector<Control> controls_;
};

}  // namespace

TEST(UsbDescriptors, TheDriverNamesEveryElementOfThePluginCardAndNoOther) {
  std::vector<Control> made = DriverView(consoleConfigurationDescriptor()).controls();
  std::vector<Control> expected;
  for (const AudioElement& e : consoleAudioElements())
    expected.push_back({e.name, e.channels, std::vector<std::string>(e.items.begin(), e.items.end())});
  // Sorting both lists makes the order of the walk irrelevant. The size check that follows must
  // stop the test, because the loop indexes both lists by one count.
  std::sort(made.begin(), made.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(made.size(), expected.size());
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].name, expected[i].name);
    EXPECT_EQ(made[i].channels, expected[i].channels) << made[i].name;
    EXPECT_EQ(made[i].items, expected[i].items) << made[i].name;
  }
}

TEST(UsbDescriptors, ConfigurationIsWholeAndFitsWhatGadgetfsServes) {
  const std::vector<uint8_t> c = consoleConfigurationDescriptor();
  ASSERT_GE(c.size(), 9u);
  EXPECT_EQ(c[0], 9);
  EXPECT_EQ(c[1], 0x02);
  // Bytes 2 and 3 hold the total length, low byte first, which must count every descriptor that
  // follows.
  EXPECT_EQ(size_t(c[2] | c[3] << 8), c.size());
  EXPECT_LE(c.size(), kUsbMaxConfiguration);
  EXPECT_EQ(c[7] & 0xA0, 0x80);  // bus powered, no remote wake-up: gadgetfs refuses that
  // The descriptors tile the configuration; each interface and its endpoints as announced.
  std::map<uint8_t, std::pair<uint8_t, uint8_t>> interfaces;  // number -> (class, endpoints)
  size_t endpoints = 0, at = 0, acTotal = 0, acSeen = 0;
  for (bool inAc = false; at < c.size(); at += c[at]) {
    // These two must be ASSERTs: a zero length would never advance, and one too long would read
    // past the end.
    ASSERT_GE(c[at], 2u) << "at " << at;
    ASSERT_LE(at + c[at], c.size());
    if (c[at + 1] == 0x04) {
      interfaces[c[at + 2]] = {c[at + 5], c[at + 4]};
      EXPECT_EQ(c[at + 3], 0) << "one alternate setting each";
      // Stays set until the next interface descriptor, so the streaming interface's own
      // class-specific descriptors are not added to the sum.
      inAc = c[at + 5] == 1 && c[at + 6] == 1;
    }
    if (c[at + 1] == 0x05) ++endpoints;
    if (inAc && c[at + 1] == 0x24) {
      if (c[at + 2] == 0x01) acTotal = c[at + 5] | c[at + 6] << 8;
      // The header counts itself in its total, so it is added here as well.
      acSeen += c[at];
    }
  }
  EXPECT_EQ(at, c.size());
  EXPECT_EQ(acSeen, acTotal) << "the header's total covers the class-specific descriptors";
  // The map is keyed by interface number, so a number used twice would leave it smaller than the
  // announced count.
  EXPECT_EQ(interfaces.size(), size_t(c[4]));
  EXPECT_EQ(interfaces.at(kUsbAudioControlInterface), std::make_pair(uint8_t(1), uint8_t(0)));
  EXPECT_EQ(interfaces.at(kUsbRecordingStreamInterface), std::make_pair(uint8_t(1), uint8_t(0)));
  EXPECT_EQ(interfaces.at(kUsbHidInterface), std::make_pair(uint8_t(3), uint8_t(1)));
  EXPECT_EQ(endpoints, 1u);
}

TEST(UsbDescriptors, DeviceAndStrings) {
  const std::vector<uint8_t> d = consoleDeviceDescriptor();
  ASSERT_EQ(d.size(), 18u);
  EXPECT_EQ(d[17], 1) << "gadgetfs serves exactly one configuration";
  // Takes the low byte of each UTF-16 unit, enough for these ASCII names. A missing string or a
  // wrong length byte gives an empty text, which fails the comparison.
  auto text = [](uint8_t index) {
    std::optional<std::vector<uint8_t>> s = consoleStringDescriptor(index);
    std::string out;
    if (s && s->size() >= 2 && (*s)[0] == s->size())
      for (size_t i = 2; i + 1 < s->size(); i += 2) out += static_cast<char>((*s)[i]);
    return out;
  };
  EXPECT_EQ(text(d[15]), "Velmora Voxtrel");  // the card's name, which the mixer looks for
  EXPECT_EQ(text(d[14]), "Velmora Technologies");
  // String 0 is the language list: 4 bytes, type 3, then 0x0409 (US English) low byte first.
  EXPECT_EQ(consoleStringDescriptor(0), (std::vector<uint8_t>{4, 3, 0x09, 0x04}));
  EXPECT_FALSE(consoleStringDescriptor(9));
}
