// The mapping of ALSA mixer elements onto the console's lines and controls, on the
// element lists the kernel's USB audio driver makes for the console and other devices.
#include "mixer/AlsaElementMap.h"
#include "mixer/MixerBackend.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vxt;

namespace {

// One line per mixer line: "d0 Speakers 2ch: volume mute", "d1.s0 ...", a
// multiplexer with the sources of its items.
std::string describe(const mixer::MixerLayout& layout) {
  std::ostringstream out;
  // Destinations and sources go through the same lambda, so their text differs only in the prefix
  // written before the call. A control type outside the four cases adds nothing to the line.
  auto controls = [&](const mixer::LayoutLine& l) {
    out << l.name << ' ' << l.channels << "ch:";
    for (const mixer::LayoutControl& c : l.controls) {
      switch (c.type) {
        case mixer::kMixerControlVolume:
          out << " volume";
          break;
        case mixer::kMixerControlMute:
          out << " mute";
          break;
        case mixer::kMixerControlOnOff:
          out << " switch";
          break;
        case mixer::kMixerControlMux:
          out << " mux(";
          // The sources are printed in item order with a comma before each one but the first, so
          // "mux(2,1,0)" says that item 0 picks source 2, item 1 source 1 and item 2 source 0.
          for (size_t i = 0; i < c.sources.size(); ++i) out << (i ? "," : "") << c.sources[i];
          out << ')';
          break;
      }
    }
    out << '\n';
  };
  // Each destination is followed at once by its own sources, so the expected texts fix the order
  // of lines in the layout as well as their content.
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

// Sets the playback side only. The capture fields and the items keep the defaults of AlsaElement.
mixer::AlsaElement playback(const char* name, uint32_t channels = 2) {
  mixer::AlsaElement e;
  e.name = name;
  e.playbackChannels = channels;
  e.playbackVolume = e.playbackSwitch = true;
  return e;
}

// One element that feeds two lines: "Mic" built this way gives the playback source d0.s1 and the
// recording source d1.s1, both with the channel count passed here.
mixer::AlsaElement both(const char* name, uint32_t channels = 2) {
  mixer::AlsaElement e = playback(name, channels);
  e.captureChannels = channels;
  e.captureVolume = e.captureSwitch = true;
  return e;
}

// A selector has a name and items but no channels, volume or switch. The position of a string in
// the list is its enum index.
mixer::AlsaElement enumerated(const char* name, std::vector<std::string> items) {
  mixer::AlsaElement e;
  e.name = name;
  e.items = std::move(items);
  return e;
}

// A switch without a volume, for elements such as "Auto Gain Control" that must be left out of the
// layout although the card has them.
mixer::AlsaElement switchOnly(const char* name) {
  mixer::AlsaElement e;
  e.name = name;
  e.playbackChannels = 1;
  e.playbackSwitch = true;
  return e;
}

// With no capture switch the recording line is expected to show "volume" alone; for the
// microphone, withSwitch turns that into "volume switch".
mixer::AlsaElement captureOnly(const char* name, uint32_t channels = 2, bool withSwitch = false) {
  mixer::AlsaElement e;
  e.name = name;
  e.captureChannels = channels;
  e.captureVolume = true;
  e.captureSwitch = withSwitch;
  return e;
}

// Differs from both() in having no capture switch.
mixer::AlsaElement playbackAndCaptureVolume(const char* name) {
  mixer::AlsaElement e = playback(name);
  e.captureChannels = 2;
  e.captureVolume = true;
  return e;
}

// The console's USB audio function as the kernel names it: feature units after their
// input terminals (the stream, Mic, CD, Line, Synthesizer) or output terminal
// (Speaker; the recording stream's "PCM"), the selector "PCM Capture Source".
std::vector<mixer::AlsaElement> consoleElements() {
  // Bindings refer to elements by their index in this list, and the selector's items are numbered
  // as written: "Line" 0, "Mic" 1, "Mixer" 2. The capture volume of "PCM" is what becomes the
  // volume of Stereo Mix.
  return {playback("Speaker"),
          playbackAndCaptureVolume("PCM"),
          both("Mic"),
          playback("CD"),
          playbackAndCaptureVolume("Line"),
          playback("Synthesizer"),
          enumerated("PCM Capture Source", {"Line", "Mic", "Mixer"})};
}

// Recording sources run line in, microphone, stereo mix, while the multiplexer's items run the
// other way, hence mux(2,1,0). The record switch is expected on the microphone alone, even in the
// case whose "Line" has a capture switch too.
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

// The missing names are joined with ", " in the order the mapping reports them, so that order is
// part of what is tested.
struct MapCase {
  const char* title;
  std::vector<mixer::AlsaElement> elements;
  const char* layout;
  const char* missing;
};

// GoogleTest finds this overload by argument lookup and prints the title for a failing case
// instead of the bytes of the struct.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.title; }

class AlsaMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(AlsaMapTest, MapsWhatTheCardHasAndNamesWhatItLacks) {
  const MapCase& c = GetParam();
  // The card name passed here does not show up in describe()'s text, so no expected layout
  // contains it.
  mixer::AlsaCardMap map = mixer::mapAlsaCard("Card", c.elements);
  EXPECT_EQ(describe(map.layout), c.layout) << c.title;
  std::string missing;
  for (const std::string& m : map.missing) missing += (missing.empty() ? "" : ", ") + m;
  EXPECT_EQ(missing, c.missing) << c.title;
  EXPECT_TRUE(mixer::layoutIsValid(map.layout)) << c.title;
  // Every slot is a binding to an element of the list.
  for (const auto& d : map.layout.destinations)
    for (const auto* l : [&] {
           // Collects the destination line and its sources as pointers into map.layout, so one
           // loop body checks both kinds. The map outlives the loop, and the range-for keeps the
           // returned vector alive.
           std::vector<const mixer::LayoutLine*> v{&d.line};
           for (const auto& s : d.sources) v.push_back(&s);
           return v;
         }())
      for (const auto& ctl : l->controls) {
        // This has to be an ASSERT: the next line indexes bindings with the slot and would read
        // past the end if the test went on.
        ASSERT_LT(ctl.slot, map.bindings.size()) << c.title;
        EXPECT_LT(map.bindings[ctl.slot].element, c.elements.size()) << c.title;
      }
}

// Works on its own copy of the list and removes each element of that name. The later elements move
// down by one, so a binding index from the full list does not fit the result.
std::vector<mixer::AlsaElement> without(std::vector<mixer::AlsaElement> list, const char* name) {
  std::erase_if(list, [&](const mixer::AlsaElement& e) { return e.name == name; });
  return list;
}

// A line the card has nothing for keeps its place with two channels and no controls. That way
// source numbers stay the same on any card: d0.s4 is MIDI whether or not a synthesizer exists.
const char* const kNoControls =
    "d0 Speakers 2ch:\n"
    "d0.s0 Wave 2ch:\n"
    "d0.s1 Microphone 2ch:\n"
    "d0.s2 CD Player 2ch:\n"
    "d0.s3 Line In 2ch:\n"
    "d0.s4 MIDI 2ch:\n"
    "d1 Recording 2ch:\n"
    "d1.s0 Line In 2ch:\n"
    "d1.s1 Microphone 2ch:\n"
    "d1.s2 Stereo Mix 2ch:\n";

// Playback lines are reported missing before recording lines, so "Line In" can appear twice. In
// the audio interface case the selector lacks an item for stereo mix: the multiplexer shrinks to
// mux(1,0), microphone then line in, and the lost item is named on its own. GoogleTest allows only
// letters, digits and underscores in a case name, so the cases are named by index, case0 to case5,
// and the titles appear in the failure messages.
INSTANTIATE_TEST_SUITE_P(
    Alsa, AlsaMapTest,
    ::testing::Values(
        MapCase{"the console", consoleElements(), kConsoleLayout, ""},
        MapCase{"the console with terminal name strings of its own",
                {playback("Speaker"), playback("PCM"), both("Mic"), playback("CD"), both("Line"), playback("Synth"),
                 captureOnly("Mix"), enumerated("Capture Source", {"Line", "Mic", "Mix"})},
                kConsoleLayout,
                ""},
        MapCase{"the console without its synthesizer keeps mute and record select",
                without(consoleElements(), "Synthesizer"),
                "d0 Speakers 2ch: volume mute\n"
                "d0.s0 Wave 2ch: volume mute\n"
                "d0.s1 Microphone 2ch: volume mute\n"
                "d0.s2 CD Player 2ch: volume mute\n"
                "d0.s3 Line In 2ch: volume mute\n"
                "d0.s4 MIDI 2ch:\n"
                "d1 Recording 2ch: mux(2,1,0)\n"
                "d1.s0 Line In 2ch: volume\n"
                "d1.s1 Microphone 2ch: volume switch\n"
                "d1.s2 Stereo Mix 2ch: volume\n",
                "MIDI"},
        MapCase{"a USB headset: speaker, a mono microphone on both sides, no selector",
                {playback("Speaker"), both("Mic", 1), switchOnly("Auto Gain Control")},
                "d0 Speakers 2ch: volume mute\n"
                "d0.s0 Wave 2ch:\n"
                "d0.s1 Microphone 1ch: volume mute\n"
                "d0.s2 CD Player 2ch:\n"
                "d0.s3 Line In 2ch:\n"
                "d0.s4 MIDI 2ch:\n"
                "d1 Recording 2ch:\n"
                "d1.s0 Line In 2ch:\n"
                "d1.s1 Microphone 1ch: volume switch\n"
                "d1.s2 Stereo Mix 2ch:\n",
                "Wave, CD Player, Line In, MIDI, Line In, Stereo Mix, Recording Source"},
        MapCase{"a USB audio interface: stream volume, line and microphone inputs behind a selector",
                {playback("PCM"), captureOnly("Line"), captureOnly("Mic", 1, true),
                 enumerated("PCM Capture Source", {"Line", "Mic"})},
                "d0 Speakers 2ch:\n"
                "d0.s0 Wave 2ch: volume mute\n"
                "d0.s1 Microphone 2ch:\n"
                "d0.s2 CD Player 2ch:\n"
                "d0.s3 Line In 2ch:\n"
                "d0.s4 MIDI 2ch:\n"
                "d1 Recording 2ch: mux(1,0)\n"
                "d1.s0 Line In 2ch: volume\n"
                "d1.s1 Microphone 1ch: volume switch\n"
                "d1.s2 Stereo Mix 2ch:\n",
                "Speakers, Microphone, CD Player, Line In, MIDI, Stereo Mix, Recording Source item Stereo Mix"},
        MapCase{"nothing known",
                {switchOnly("IEC958"), enumerated("Clock Source", {"Internal"})},
                kNoControls,
                "Speakers, Wave, Microphone, CD Player, Line In, MIDI, Line In, Microphone, Stereo Mix, "
                "Recording Source"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The layout text can't show which element a control acts on, so this follows the chain itself: a
// control's slot picks a binding, and the binding gives the index of the element and the role it
// plays there.
TEST(AlsaMap, BindingsNameTheElementAndItsRole) {
  std::vector<mixer::AlsaElement> elements = consoleElements();
  mixer::AlsaCardMap map = mixer::mapAlsaCard("Card", elements);
  const mixer::LayoutDestination& rec = map.layout.destinations[1];
  const mixer::AlsaBinding& mux = map.bindings[rec.line.controls[0].slot];
  EXPECT_EQ(mux.role, mixer::AlsaRole::SourceEnum);
  EXPECT_EQ(elements[mux.element].name, "PCM Capture Source");
  // Items 0, 1, 2 select stereo mix, microphone, line in: enum items "Mixer", "Mic", "Line".
  EXPECT_EQ(mux.enumItems, (std::vector<uint32_t>{2, 1, 0}));
  // Source 1 is the microphone. Its volume comes first, so the record switch is control 1.
  const mixer::AlsaBinding& recordSwitch = map.bindings[rec.sources[1].controls[1].slot];
  EXPECT_EQ(recordSwitch.role, mixer::AlsaRole::CaptureSwitch);
  EXPECT_EQ(elements[recordSwitch.element].name, "Mic");
  // "PCM" also drives the Wave line on the playback side. Only the role tells the two apart, so
  // both role and element are checked.
  const mixer::AlsaBinding& stereoMix = map.bindings[rec.sources[2].controls[0].slot];
  EXPECT_EQ(stereoMix.role, mixer::AlsaRole::CaptureVolume);
  EXPECT_EQ(elements[stereoMix.element].name, "PCM");
  const mixer::AlsaBinding& masterMute = map.bindings[map.layout.destinations[0].line.controls[1].slot];
  EXPECT_EQ(masterMute.role, mixer::AlsaRole::PlaybackMute);
  EXPECT_EQ(elements[masterMute.element].name, "Speaker");
}

}  // namespace
