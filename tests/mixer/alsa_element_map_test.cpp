// The mapping of ALSA mixer elements onto lines and controls, on element lists
// recorded from cards.
#include "mixer/AlsaElementMap.h"
#include "mixer/ConsoleLayout.h"
#include "mixer/MixerBackend.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vxt;

namespace {

// One line per mixer line: "d0 Speakers 2ch: volume mute", "d1.s0 ...", a
// multiplexer with the sources of its items.
std::string describe(const MixerLayout& layout) {
  std::ostringstream out;
  auto controls = [&](const LayoutLine& l) {
    out << l.name << ' ' << l.channels << "ch:";
    for (const LayoutControl& c : l.controls) {
      switch (c.type) {
        case kMixerControlVolume: out << " volume"; break;
        case kMixerControlMute: out << " mute"; break;
        case kMixerControlOnOff: out << " switch"; break;
        case kMixerControlMux:
          out << " mux(";
          for (size_t i = 0; i < c.sources.size(); ++i) out << (i ? "," : "") << c.sources[i];
          out << ')';
          break;
      }
    }
    out << '\n';
  };
  for (size_t d = 0; d < layout.destinations.size(); ++d) {
    out << 'd' << d << ' ';
    controls(layout.destinations[d].line);
    for (size_t s = 0; s < layout.destinations[d].sources.size(); ++s) {
      out << 'd' << d << ".s" << s << ' ';
      controls(layout.destinations[d].sources[s]);
    }
  }
  return out.str();
}

AlsaElement playback(const char* name, uint32_t channels = 2) {
  AlsaElement e;
  e.name = name;
  e.playbackChannels = channels;
  e.playbackVolume = e.playbackSwitch = true;
  return e;
}

AlsaElement both(const char* name, uint32_t channels = 2) {
  AlsaElement e = playback(name, channels);
  e.captureChannels = channels;
  e.captureVolume = e.captureSwitch = true;
  return e;
}

AlsaElement capture(const char* name, uint32_t channels = 2) {
  AlsaElement e;
  e.name = name;
  e.captureChannels = channels;
  e.captureVolume = e.captureSwitch = true;
  return e;
}

AlsaElement enumerated(const char* name, std::vector<std::string> items) {
  AlsaElement e;
  e.name = name;
  e.items = std::move(items);
  return e;
}

AlsaElement switchOnly(const char* name) {
  AlsaElement e;
  e.name = name;
  e.playbackChannels = 1;
  e.playbackSwitch = true;
  return e;
}

// As the console's USB audio function lists them.
std::vector<AlsaElement> consoleElements() {
  return {playback("Speaker"), playback("PCM"), both("Mic"), playback("CD"), both("Line"),
          playback("Synth"), capture("Mix"), enumerated("Capture Source", {"Line", "Mic", "Mix"})};
}

const char* const kConsoleLayout =
    "d0 Speakers 2ch: volume mute\n"
    "d0.s0 Wave 2ch: volume mute\n"
    "d0.s1 Microphone 2ch: volume mute\n"
    "d0.s2 CD Player 2ch: volume mute\n"
    "d0.s3 Line In 2ch: volume mute\n"
    "d0.s4 MIDI 2ch: volume mute\n"
    "d1 Recording 2ch: mux(2,1,0)\n"
    "d1.s0 Line In 2ch: volume\n"
    "d1.s1 Microphone 2ch: volume switch\n"
    "d1.s2 Stereo Mix 2ch: volume\n";

struct MapCase {
  const char* title;
  std::vector<AlsaElement> elements;
  bool consoleTable;
  const char* layout;
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.title; }

class AlsaMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(AlsaMapTest, MapsElementsOntoLines) {
  const MapCase& c = GetParam();
  AlsaCardMap map = mapAlsaCard("Card", c.elements);
  EXPECT_EQ(map.consoleTable, c.consoleTable) << c.title;
  EXPECT_EQ(describe(map.layout), c.layout) << c.title;
  EXPECT_TRUE(layoutIsValid(map.layout)) << c.title;
  // Every slot is a binding to an element of the list.
  for (const auto& d : map.layout.destinations)
    for (const auto* l : [&] {
           std::vector<const LayoutLine*> v{&d.line};
           for (const auto& s : d.sources) v.push_back(&s);
           return v;
         }())
      for (const auto& ctl : l->controls) {
        ASSERT_LT(ctl.slot, map.bindings.size()) << c.title;
        EXPECT_LT(map.bindings[ctl.slot].element, c.elements.size()) << c.title;
      }
}

std::vector<AlsaElement> without(std::vector<AlsaElement> list, const char* name) {
  std::erase_if(list, [&](const AlsaElement& e) { return e.name == name; });
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    Alsa, AlsaMapTest,
    ::testing::Values(
        MapCase{"the console", consoleElements(), true, kConsoleLayout},
        MapCase{"the console without its synthesizer falls back to the generic table",
                without(consoleElements(), "Synth"), false,
                "d0 Speakers 2ch: volume mute\n"
                "d0.s0 Wave 2ch: volume mute\n"
                "d0.s1 Microphone 2ch: volume mute\n"
                "d0.s2 CD Player 2ch: volume mute\n"
                "d0.s3 Line In 2ch: volume mute\n"
                "d1 Recording 2ch: mux(2,1,0)\n"
                "d1.s0 Line In 2ch: volume\n"
                "d1.s1 Microphone 2ch: volume switch\n"
                "d1.s2 Stereo Mix 2ch: volume\n"},
        MapCase{"a USB headset: PCM is the master, a mono microphone, no selector",
                {playback("PCM"), both("Mic", 1), switchOnly("Auto Gain Control")}, false,
                "d0 Speakers 2ch: volume mute\n"
                "d0.s0 Microphone 1ch: volume mute\n"
                "d1 Recording 2ch:\n"
                "d1.s0 Microphone 1ch: volume switch\n"},
        MapCase{"an onboard codec: the selector reaches sources without capture volume",
                {playback("Master", 1), playback("Headphone"), playback("Speaker"), playback("PCM"),
                 playback("Front Mic"), switchOnly("Mic Boost"), capture("Capture"),
                 enumerated("Capture Source", {"Front Mic", "Line", "Internal Mic"}), playback("Line"),
                 capture("Internal Mic")},
                false,
                "d0 Speakers 1ch: volume mute\n"
                "d0.s0 Wave 2ch: volume mute\n"
                "d0.s1 Microphone 2ch: volume mute\n"
                "d0.s2 Line In 2ch: volume mute\n"
                "d1 Recording 2ch: mux(1,0) volume mute\n"
                "d1.s0 Line In 2ch:\n"
                "d1.s1 Microphone 2ch:\n"},
        MapCase{"a surround card: four channels at most",
                {playback("Master", 6), playback("PCM", 6)}, false,
                "d0 Speakers 4ch: volume mute\n"
                "d0.s0 Wave 4ch: volume mute\n"},
        MapCase{"a card that only records keeps an empty playback destination",
                {capture("Mic", 1)}, false,
                "d0 Speakers 2ch:\n"
                "d1 Recording 2ch:\n"
                "d1.s0 Microphone 1ch: volume switch\n"},
        MapCase{"nothing known", {switchOnly("IEC958"), enumerated("Clock Source", {"Internal"})}, false, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The console's card maps onto the same lines and controls as the virtual console.
TEST(AlsaMap, ConsoleCardMatchesTheConsoleLayout) {
  MixerLayout card = mapAlsaCard(kConsoleMixerName, consoleElements()).layout;
  MixerLayout virt = consoleMixerLayout(false);
  ASSERT_EQ(card.destinations.size(), virt.destinations.size());
  for (size_t d = 0; d < card.destinations.size(); ++d) {
    const auto& a = card.destinations[d];
    const auto& b = virt.destinations[d];
    EXPECT_EQ(a.line.componentType, b.line.componentType);
    ASSERT_EQ(a.sources.size(), b.sources.size());
    for (size_t s = 0; s < a.sources.size(); ++s) {
      EXPECT_EQ(a.sources[s].name, b.sources[s].name);
      EXPECT_EQ(a.sources[s].componentType, b.sources[s].componentType);
      ASSERT_EQ(a.sources[s].controls.size(), b.sources[s].controls.size());
      for (size_t c = 0; c < a.sources[s].controls.size(); ++c)
        EXPECT_EQ(a.sources[s].controls[c].type, b.sources[s].controls[c].type);
    }
  }
}

TEST(AlsaMap, BindingsNameTheElementAndItsRole) {
  std::vector<AlsaElement> elements = consoleElements();
  AlsaCardMap map = mapAlsaCard("Card", elements);
  const LayoutDestination& rec = map.layout.destinations[1];
  const AlsaBinding& mux = map.bindings[rec.line.controls[0].slot];
  EXPECT_EQ(mux.role, AlsaRole::SourceEnum);
  EXPECT_EQ(elements[mux.element].name, "Capture Source");
  // Items 0, 1, 2 select stereo mix, microphone, line in: enum items "Mix", "Mic", "Line".
  EXPECT_EQ(mux.enumItems, (std::vector<uint32_t>{2, 1, 0}));
  const AlsaBinding& recordSwitch = map.bindings[rec.sources[1].controls[1].slot];
  EXPECT_EQ(recordSwitch.role, AlsaRole::CaptureSwitch);
  EXPECT_EQ(elements[recordSwitch.element].name, "Mic");
  const AlsaBinding& masterMute = map.bindings[map.layout.destinations[0].line.controls[1].slot];
  EXPECT_EQ(masterMute.role, AlsaRole::PlaybackMute);
  EXPECT_EQ(elements[masterMute.element].name, "Speaker");
}

}  // namespace
