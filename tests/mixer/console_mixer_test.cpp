// ConsoleMixer's algorithms on devices of chosen layouts.
#include "mixer/ConsoleMixer.h"
#include "mixer/support/LayoutBackend.h"

#include <gtest/gtest.h>

using namespace vxt;
using namespace vxt::test;

namespace {

struct Fixture : ::testing::Test {
  // make() moves this into the mixer, so a test can call make() once and adds its devices
  // beforehand. It is declared ahead of the raw pointer because that is initialised from it.
  std::unique_ptr<LayoutBackend> owned = std::make_unique<LayoutBackend>();
  // Stays usable after make() for as long as the mixer lives, which is how tests read the write
  // counts.
  LayoutBackend* backend = owned.get();

  mixer::ConsoleMixer make(mixer::ConsoleMixer::Client client = mixer::ConsoleMixer::Client::ControlPanel) {
    return mixer::ConsoleMixer(std::move(owned), client);
  }
};

// ---- Finding the device ----------------------------------------------------

struct DeviceSetup {
  const char* name;
  // With 1 the device has only the master destination, so there is no recording line whose sources
  // could be counted.
  uint32_t destinations;
  uint32_t playback;
};

struct FindCase {
  const char* title;
  std::vector<DeviceSetup> devices;
  // -1 accepts any number of sources; other values must match exactly.
  int32_t playback, recording;
  int expected;  // device index, -1: Open fails
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.title; }

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, OpensTheExpectedDevice) {
  const FindCase& c = GetParam();
  auto backend = std::make_unique<LayoutBackend>();
  for (size_t i = 0; i < c.devices.size(); ++i) {
    mixer::MixerLayout layout = consoleLike(c.devices[i].name, c.devices[i].playback);
    // The layout is built whole and then cut to the wanted number, so a value of 1 drops the
    // recording destination.
    layout.destinations.resize(c.devices[i].destinations);
    // Each device tells itself apart by its master volume.
    backend->add(layout, static_cast<uint32_t>(1000 * (i + 1)));
  }
  mixer::ConsoleMixer mixer(std::move(backend), mixer::ConsoleMixer::Client::ControlPanel);
  bool opened = mixer.Open({}, "Velmora Voxtrel", c.playback, c.recording);
  // For an expected -1 the comparison is false, so this also checks that Open refuses; there is
  // nothing to read after that.
  ASSERT_EQ(opened, c.expected >= 0) << c.title;
  if (!opened) return;
  uint32_t l = 0, r = 0, x = 0, y = 0;
  ASSERT_TRUE(mixer.GetMasterVolume(l, r, x, y)) << c.title;
  // Device 0 answers 1000, device 1 2000 and device 2 3000. None answers 0, the value l starts
  // with.
  EXPECT_EQ(l, static_cast<uint32_t>(1000 * (c.expected + 1))) << c.title;
}

// A device of the right name with the wrong count is passed over: asking for 5 sources skips the
// one with 4 and takes the next. A device that fits but has a single destination stops the search
// under that name, even if a good one follows, and only "USB Audio" is tried after it. In that
// case the result is device 2, or -1 without such a device. When both counts are -1, a single
// destination is no obstacle and device 0 is taken.
INSTANTIATE_TEST_SUITE_P(
    ConsoleMixer, FindTest,
    ::testing::Values(
        FindCase{"USB Audio fallback skips the one with 4 playback sources",
                 {{"USB Audio", 2, 4}, {"USB Audio", 2, 5}},
                 5,
                 3,
                 1},
        FindCase{"own name before the fallback", {{"USB Audio", 2, 5}, {"Velmora Voxtrel", 2, 5}}, 5, 3, 1},
        FindCase{"names compare case-sensitively", {{"velmora voxtrel", 2, 5}}, 5, 3, -1},
        FindCase{"counts must match", {{"Velmora Voxtrel", 2, 4}}, 5, 3, -1},
        FindCase{
            "-1 counts take the first of the name", {{"Velmora Voxtrel", 1, 4}, {"Velmora Voxtrel", 2, 5}}, -1, -1, 0},
        FindCase{"-1 for one count only", {{"Velmora Voxtrel", 2, 4}, {"Velmora Voxtrel", 2, 5}}, 5, -1, 1},
        FindCase{"a match with one destination ends the search",
                 {{"Velmora Voxtrel", 1, 5}, {"Velmora Voxtrel", 2, 5}},
                 5,
                 3,
                 -1},
        FindCase{"... and then the fallback is tried",
                 {{"Velmora Voxtrel", 1, 5}, {"Velmora Voxtrel", 2, 5}, {"USB Audio", 2, 5}},
                 5,
                 3,
                 2},
        FindCase{"no devices", {}, 5, 3, -1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Fixture, ClosedMixerFailsEveryOperation) {
  backend->add(consoleLike("Velmora Voxtrel"));
  mixer::ConsoleMixer mixer = make();
  // The values start at 7 so that a change made by a failing call can be seen.
  uint32_t a = 7, b = 7, c = 7, d = 7;
  EXPECT_FALSE(mixer.GetMasterVolume(a, b, c, d));
  EXPECT_FALSE(mixer.SetMasterMute(1, 1));
  EXPECT_FALSE(mixer.GetPlaybackVolume(0, a, b));
  EXPECT_FALSE(mixer.SetRecordingSelection(1));
  EXPECT_FALSE(mixer.SelectRecordingItem(1));
  EXPECT_FALSE(mixer.GetRecordingSwitch(a));
  // A failing call may still write its output: a went in as 7 and has to be 0 after these calls.
  EXPECT_EQ(a, 0u);
  EXPECT_TRUE(mixer.PollDescriptors().empty());
  // Failing while closed does no lasting harm: the same mixer can be opened afterwards, and Close
  // brings back the failing state.
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  mixer.Close();
  EXPECT_FALSE(mixer.IsOpen());
  EXPECT_FALSE(mixer.GetMasterVolume(a, b, c, d));
}

// ---- Which control is used ---------------------------------------------------

mixer::MixerLayout masterWith(std::vector<mixer::LayoutControl> controls) {
  // Replaces the controls of the master line only; the other lines stay as consoleLike() made
  // them. The order of the list matters, because the mixer looks at just the first few controls.
  mixer::MixerLayout layout = consoleLike("Velmora Voxtrel");
  layout.destinations[0].line.controls = std::move(controls);
  return layout;
}

TEST_F(Fixture, OnlyTheFirstThreeControlsAreExamined) {
  // The mute is the fourth control, one past the last that is examined, so the line counts as
  // having none.
  backend->add(masterWith({ctl(mixer::kMixerControlVolume), ctl(mixer::kMixerControlOnOff),
                           ctl(mixer::kMixerControlOnOff), ctl(mixer::kMixerControlMute)}),
               1);
  mixer::ConsoleMixer mixer = make();
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  uint32_t left = 9, right = 9;
  EXPECT_FALSE(mixer.GetMasterMute(left, right));
  // Here a failing read leaves the caller's value as it was.
  EXPECT_EQ(left, 9u);
  EXPECT_FALSE(mixer.SetMasterMute(0, 0));
  // The refused write must not reach the device at all, not even on one of the switches it passed
  // over.
  EXPECT_EQ(backend->writeCount(0), 0u);
}

TEST(ConsoleMixer, DeviceApiLooksAtTwoControlsOfTheMasterLine) {
  for (auto client : {mixer::ConsoleMixer::Client::ControlPanel, mixer::ConsoleMixer::Client::DeviceApi}) {
    auto backend = std::make_unique<LayoutBackend>();
    // The mute is the third control: the control panel, which examines three, finds it, while the
    // device API stops after two and fails.
    backend->add(
        masterWith({ctl(mixer::kMixerControlVolume), ctl(mixer::kMixerControlOnOff), ctl(mixer::kMixerControlMute)}),
        1);
    mixer::ConsoleMixer mixer(std::move(backend), client);
    ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
    uint32_t left = 0, right = 0;
    EXPECT_EQ(mixer.GetMasterMute(left, right), client == mixer::ConsoleMixer::Client::ControlPanel);
  }
}

// ---- Channel values -------------------------------------------------------

TEST_F(Fixture, FourChannelMasterLine) {
  backend->add(consoleLike("Velmora Voxtrel", 5, 4));
  mixer::ConsoleMixer mixer = make();
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  // Four different values show that each channel keeps its own place, for writing as well as for
  // reading.
  ASSERT_TRUE(mixer.SetMasterVolume(100, 200, 300, 400));
  uint32_t v[4] = {};
  ASSERT_TRUE(mixer.GetMasterVolume(v[0], v[1], v[2], v[3]));
  EXPECT_EQ((std::vector<uint32_t>{v[0], v[1], v[2], v[3]}), (std::vector<uint32_t>{100, 200, 300, 400}));

  // Front and rear pairs: left reads channel 0 or 1, right channel 2 or 3.
  ASSERT_TRUE(mixer.SetMasterMute(0, 1));
  // Both start at 5, so the expected 0 and 1 must have been written by the call. On a four-channel
  // line the right value is read too, unlike on a two-channel one.
  uint32_t left = 5, right = 5;
  ASSERT_TRUE(mixer.GetMasterMute(left, right));
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(right, 1u);
}

TEST_F(Fixture, TwoChannelMasterLineIgnoresRearChannels) {
  backend->add(consoleLike("Velmora Voxtrel"));
  mixer::ConsoleMixer mixer = make();
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  // The rear values 1 and 2 have no channel to go to and are dropped without making the call fail.
  ASSERT_TRUE(mixer.SetMasterVolume(65535, 0, 1, 2));
  uint32_t v[4] = {7, 7, 7, 7};
  ASSERT_TRUE(mixer.GetMasterVolume(v[0], v[1], v[2], v[3]));
  EXPECT_EQ(v[0], 65535u);
  EXPECT_EQ(v[1], 0u);
  EXPECT_EQ(v[2], 7u);  // untouched on a two-channel line
  EXPECT_EQ(v[3], 7u);

  // The mute reads channel 0 OR channel 1; "right" keeps what the caller had.
  uint32_t left = 0, right = 1;
  ASSERT_TRUE(mixer.SetMasterMute(1, 0));
  ASSERT_TRUE(mixer.GetMasterMute(left, right));
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(right, 1u);
}

TEST_F(Fixture, PlaybackAndRecordingSourceLines) {
  backend->add(consoleLike("Velmora Voxtrel"));
  mixer::ConsoleMixer mixer = make();
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  // 4 and 2 are the last valid indexes for playback and recording; 5 and 3, further down, are the
  // first that must fail.
  ASSERT_TRUE(mixer.SetPlaybackVolume(4, 40000, 20000));
  ASSERT_TRUE(mixer.SetRecordingVolume(2, 1, 2));
  uint32_t l = 0, r = 0;
  ASSERT_TRUE(mixer.GetPlaybackVolume(4, l, r));
  EXPECT_EQ(l, 40000u);
  EXPECT_EQ(r, 20000u);
  ASSERT_TRUE(mixer.GetRecordingVolume(2, l, r));
  EXPECT_EQ(l, 1u);
  EXPECT_EQ(r, 2u);
  EXPECT_FALSE(mixer.GetPlaybackVolume(5, l, r));
  EXPECT_FALSE(mixer.GetRecordingVolume(3, l, r));
  // Mute flags are written as given and read back as 0 or 1.
  ASSERT_TRUE(mixer.SetPlaybackMute(2, 7));
  uint32_t on = 0;
  ASSERT_TRUE(mixer.GetPlaybackMute(2, on));
  EXPECT_EQ(on, 1u);
}

// The master mute reads as channels 0 and 1 ORed; a write sets both.
TEST(ConsoleMixer, MasterMuteIsEitherChannelMuted) {
  auto backend = std::make_unique<LayoutBackend>();
  backend->add(consoleLike("Velmora Voxtrel"));
  // A second handle to the same device, opened before the backend moves into the mixer. It shares
  // the device's values, so the test can set and read raw channels that the mixer does not expose.
  auto probe = backend->open(0, {});
  auto controls = probe->lineControls(mixer::destinationLineId(0));
  // Control 0 is the volume and control 1 the mute.
  uint32_t muteId = (*controls)[1].controlId;
  // Channel 0 is left open and channel 1 muted, a state that SetMasterMute can't produce on a
  // two-channel line because it writes both channels alike.
  ASSERT_TRUE(probe->setDetails(muteId, 2, 0, {0, 1}));
  mixer::ConsoleMixer mixer(std::move(backend), mixer::ConsoleMixer::Client::DeviceApi);
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  uint32_t left = 9, right = 0;
  ASSERT_TRUE(mixer.GetMasterMute(left, right));
  EXPECT_EQ(left, 1u);

  // The device API's toggle.
  ASSERT_TRUE(mixer.SetMasterMute(!left, !right));
  std::vector<uint32_t> values;
  ASSERT_TRUE(probe->getDetails(muteId, 2, 0, values));
  EXPECT_EQ(values, (std::vector<uint32_t>{0, 0}));
}

// ---- Recording selection and switch ------------------------------------------

struct Recording : Fixture {
  // Looks at the multiplexer directly, so the tests can tell the raw item from the selection index
  // that the mixer reports.
  std::unique_ptr<mixer::MixerDevice> probe;
  uint32_t muxId = 0;

  void SetUp() override {
    // The device is added and the probe opened here because the backend is moved away as soon as a
    // test calls make().
    backend->add(consoleLike("Velmora Voxtrel"));
    probe = backend->open(0, {});
    muxId = (*probe->lineControls(mixer::destinationLineId(1)))[0].controlId;
  }
  // Reads one flag per item, with 1 at the selected one: {0, 0, 1} means item 2. EXPECT is used
  // because ASSERT can't appear in a function that returns a value.
  std::vector<uint32_t> raw() {
    std::vector<uint32_t> v;
    EXPECT_TRUE(probe->getDetails(muxId, 1, 3, v));
    return v;
  }
};

TEST_F(Recording, SelectionIsTheReversedItem) {
  mixer::ConsoleMixer mixer = make();
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  uint32_t index = 9;
  // The index is 2 minus the raw item, so item 0 reads as 2. In the other direction, selecting
  // index 0 sets item 2.
  ASSERT_TRUE(mixer.GetRecordingSelection(index));  // raw item 0
  EXPECT_EQ(index, 2u);
  ASSERT_TRUE(mixer.SetRecordingSelection(0));
  EXPECT_EQ(raw(), (std::vector<uint32_t>{0, 0, 1}));
  ASSERT_TRUE(mixer.GetRecordingSelection(index));
  EXPECT_EQ(index, 0u);
}

TEST_F(Recording, SelectionOutsideRangeWritesNothing) {
  mixer::ConsoleMixer mixer = make();
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  uint32_t before = backend->writeCount(0);
  // 3 is the first bad index. The two large values would be negative as signed numbers, and 2
  // minus an unsigned value above 2 wraps around, so the range has to be checked before the index
  // is reversed.
  for (uint32_t bad : {3u, 4u, 0xFFFFFFFFu, 0x80000000u}) EXPECT_FALSE(mixer.SetRecordingSelection(bad)) << bad;
  EXPECT_FALSE(mixer.SelectRecordingItem(3));
  EXPECT_EQ(backend->writeCount(0), before);
  EXPECT_EQ(raw(), (std::vector<uint32_t>{1, 0, 0}));
}

TEST_F(Recording, SelectRecordingItemWritesTheRawItem) {
  mixer::ConsoleMixer mixer = make();
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  // The device starts at item 0, so going 2, 1, 0 makes each call a real change. Items are not
  // reversed here: item 2 sets the last flag.
  for (uint32_t item : {2u, 1u, 0u}) {
    ASSERT_TRUE(mixer.SelectRecordingItem(item));
    std::vector<uint32_t> expected(3, 0);
    expected[item] = 1;
    EXPECT_EQ(raw(), expected);
  }
}

TEST_F(Recording, RecordSwitchOfTheSecondSource) {
  mixer::ConsoleMixer mixer = make();
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  uint32_t on = 5;
  ASSERT_TRUE(mixer.GetRecordingSwitch(on));
  EXPECT_EQ(on, 0u);
  // Any non-zero value means on: 42 goes in and 1 comes back.
  ASSERT_TRUE(mixer.SetRecordingSwitch(42));
  ASSERT_TRUE(mixer.GetRecordingSwitch(on));
  EXPECT_EQ(on, 1u);
}

TEST(ConsoleMixer, SelectRecordingItemCoversMultiplexersAmongTheFirstTwoControls) {
  auto backend = std::make_unique<LayoutBackend>();
  mixer::MixerLayout layout = consoleLike("Velmora Voxtrel");
  // The two multiplexers list their sources in opposite order and sit at positions 1 and 2, so the
  // results show which of them was used.
  layout.destinations[1].line.controls = {ctl(mixer::kMixerControlVolume), ctl(mixer::kMixerControlMux, {2, 1, 0}),
                                          ctl(mixer::kMixerControlMux, {0, 1, 2})};
  backend->add(layout);
  auto probe = backend->open(0, {});
  auto controls = *probe->lineControls(mixer::destinationLineId(1));
  mixer::ConsoleMixer mixer(std::move(backend), mixer::ConsoleMixer::Client::DeviceApi);
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  ASSERT_TRUE(mixer.SelectRecordingItem(2));
  std::vector<uint32_t> second, third;
  ASSERT_TRUE(probe->getDetails(controls[1].controlId, 1, 3, second));
  ASSERT_TRUE(probe->getDetails(controls[2].controlId, 1, 3, third));
  EXPECT_EQ(second, (std::vector<uint32_t>{0, 0, 1}));
  EXPECT_EQ(third, (std::vector<uint32_t>{1, 0, 0}));  // third control: not examined
  // The selection uses the first multiplexer among the first three.
  uint32_t index = 9;
  ASSERT_TRUE(mixer.GetRecordingSelection(index));
  // The first multiplexer holds item 2, which gives 2 - 2 = 0. Had the other one been read, its
  // item 0 would have given 2.
  EXPECT_EQ(index, 0u);
}

TEST(ConsoleMixer, MissingControlsFail) {
  auto backend = std::make_unique<LayoutBackend>();
  mixer::MixerLayout layout = consoleLike("Velmora Voxtrel");
  layout.destinations[1].line.controls.clear();
  // The record switch is the last control of the microphone line, so its volume remains.
  layout.destinations[1].sources[1].controls.pop_back();  // no record switch
  backend->add(layout);
  mixer::ConsoleMixer mixer(std::move(backend), mixer::ConsoleMixer::Client::ControlPanel);
  ASSERT_TRUE(mixer.Open({}, "Velmora Voxtrel", 5, 3));
  uint32_t v = 7;
  EXPECT_FALSE(mixer.GetRecordingSelection(v));
  EXPECT_FALSE(mixer.SetRecordingSelection(1));
  // Success here doesn't mean that something was selected: with no multiplexer on the line there
  // is nothing to write, and the call still returns true.
  EXPECT_TRUE(mixer.SelectRecordingItem(1));  // the line's controls could be read
  EXPECT_FALSE(mixer.GetRecordingSwitch(v));
  // v started at 7, so the failing getters above must have cleared it.
  EXPECT_EQ(v, 0u);
  EXPECT_FALSE(mixer.SetRecordingSwitch(1));
}

}  // namespace
