// The console's mixer through ConsoleMixer on the virtual console's sound card, the
// same ALSA path as a real console's: every operation, shared state, and change
// notifications from other programs (amixer among them) and from an unplug.
#include "mixer/ConsoleMixer.h"
#include "mixer/LayoutMixerDevice.h"
#include "mixer/SystemMixerBackend.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

#include "api_e2e/support/ChildProgram.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

using namespace vxt;

namespace {

constexpr const char* kConsoleName = "Velmora Voxtrel";

// Holds the arguments of one callback. The defaulted comparison lets a test check two whole
// messages for equality.
struct Message {
  uint32_t msg;
  uintptr_t wParam;
  intptr_t lParam;
  bool operator==(const Message&) const = default;
};

class ConsoleCard : public test::VirtualConsoleFixture {
 protected:
  // Mixers made by open() all append here, so a test that wants only the messages of its next step
  // has to clear it first.
  std::vector<Message> received;

  // Returns null when Open fails, which lets a test check a refusal with EXPECT_FALSE(open()). The
  // callback captures the fixture, so the mixer must not outlive it; the tests keep it in a local
  // variable. The recording count is fixed at 3.
  std::unique_ptr<mixer::ConsoleMixer> open(int32_t playback = 5) {
    auto mixer = std::make_unique<mixer::ConsoleMixer>(mixer::makeSystemMixerBackend(),
                                                       mixer::ConsoleMixer::Client::ControlPanel);
    if (!mixer->Open(
            [this](uint32_t m, uintptr_t w, intptr_t l) {
              received.push_back({m, w, l});
            },
            kConsoleName, playback, 3))
      return nullptr;
    return mixer;
  }

  // Waits (bounded) until the mixer's descriptors are readable, then handles them.
  static bool pump(mixer::ConsoleMixer& mixer, int timeoutMs) {
    std::vector<pollfd> fds;
    for (int fd : mixer.PollDescriptors()) fds.push_back({fd, POLLIN, 0});
    // With no descriptors poll would merely sleep through the timeout, so that case returns at
    // once. A timeout (0) and an error (-1) also give false, and HandleEvents is then not called.
    if (fds.empty() || ::poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
    mixer.HandleEvents();
    return true;
  }

  // Runs amixer as a separate process on the console's card. A run that yields no exit code
  // becomes -1, so a comparison with 0 fails in that case too.
  static int amixer(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/amixer", "-q", "-D", "voxtrel:CARD=0"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::runProgram(argv).exitCode.value_or(-1);
  }

  // The control id a line's first control has.
  static uint32_t firstControlOf(uint32_t lineId) {
    // Asks through a connection of its own, so the mixer under test is not involved. The result is
    // 0 when there isn't exactly one console or it can't be opened.
    auto device = mixer::makeSystemMixerBackend();
    if (device->deviceCount() != 1) return 0;
    auto probe = device->open(0, {});
    return probe ? (*probe->lineControls(lineId))[0].controlId : 0;
  }
};

// The name fits both times. Asking for 4 playback sources fails because the card has 5, which
// shows that the count must match exactly.
TEST_F(ConsoleCard, FoundByItsUsbIdsWithTheConsolesNameAndCounts) {
  EXPECT_TRUE(open(5));
  EXPECT_FALSE(open(4));
}

TEST_F(ConsoleCard, PowerUpValues) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  uint32_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_TRUE(mixer->GetMasterVolume(a, b, c, d));
  EXPECT_EQ(a, 0xC000u);
  EXPECT_EQ(b, 0xC000u);
  // 9 is neither a valid selection nor a switch state, so a getter that succeeds without writing
  // its output is caught.
  uint32_t index = 9, on = 9;
  ASSERT_TRUE(mixer->GetRecordingSelection(index));
  EXPECT_EQ(index, 1u);  // the microphone
  ASSERT_TRUE(mixer->GetRecordingSwitch(on));
  EXPECT_EQ(on, 1u);
  // a still holds 0xC000 from the volume, so the 0 expected next can only come from this call.
  ASSERT_TRUE(mixer->GetMasterMute(a, b));
  EXPECT_EQ(a, 0u);
}

TEST_F(ConsoleCard, EveryOperationRoundTripsThroughTheCard) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  ASSERT_TRUE(mixer->SetMasterVolume(1000, 2000, 0, 0));
  ASSERT_TRUE(mixer->SetMasterMute(1, 1));
  // Each source and channel gets its own number, so a mix-up shows: source 3 gets 103 left, 203
  // right and mute 1.
  for (uint32_t s = 0; s < 5; ++s) {
    ASSERT_TRUE(mixer->SetPlaybackVolume(s, 100 + s, 200 + s));
    ASSERT_TRUE(mixer->SetPlaybackMute(s, s % 2));
  }
  // These ranges differ from the playback ones because the microphone has a volume on both sides;
  // source 1 holds 101/201 for playback and 301/401 for recording.
  for (uint32_t s = 0; s < 3; ++s) ASSERT_TRUE(mixer->SetRecordingVolume(s, 300 + s, 400 + s));
  ASSERT_TRUE(mixer->SetRecordingSwitch(0));

  // A second connection (another user of the same console) sees all of it.
  auto other = open();
  ASSERT_TRUE(other);
  // c starts at 9 and must still be 9 after the read, since a two-channel master line leaves the
  // rear values alone.
  uint32_t a = 0, b = 0, c = 9, d = 9;
  ASSERT_TRUE(other->GetMasterVolume(a, b, c, d));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(1000u, 2000u));
  EXPECT_EQ(c, 9u);
  ASSERT_TRUE(other->GetMasterMute(a, b));
  EXPECT_EQ(a, 1u);
  for (uint32_t s = 0; s < 5; ++s) {
    ASSERT_TRUE(other->GetPlaybackVolume(s, a, b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(100 + s, 200 + s));
    ASSERT_TRUE(other->GetPlaybackMute(s, a));
    EXPECT_EQ(a, s % 2);
  }
  for (uint32_t s = 0; s < 3; ++s) {
    ASSERT_TRUE(other->GetRecordingVolume(s, a, b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(300 + s, 400 + s));
  }
  ASSERT_TRUE(other->GetRecordingSwitch(a));
  EXPECT_EQ(a, 0u);
  // 5 and 3 are the first indexes past the last playback and recording source.
  EXPECT_FALSE(other->GetPlaybackVolume(5, a, b));
  EXPECT_FALSE(other->GetRecordingVolume(3, a, b));
}

TEST_F(ConsoleCard, RecordingSelectionAndItems) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  uint32_t index = 9;
  // The card powers up with selection 1, so starting with 0 makes each of the three writes a real
  // change.
  for (uint32_t i : {0u, 1u, 2u}) {
    ASSERT_TRUE(mixer->SetRecordingSelection(i));
    ASSERT_TRUE(mixer->GetRecordingSelection(index));
    EXPECT_EQ(index, i);
  }
  // The device API's items: 1 is the microphone, 2 the line in (source 0).
  ASSERT_TRUE(mixer->SelectRecordingItem(1));
  ASSERT_TRUE(mixer->GetRecordingSelection(index));
  EXPECT_EQ(index, 1u);
  ASSERT_TRUE(mixer->SelectRecordingItem(2));
  ASSERT_TRUE(mixer->GetRecordingSelection(index));
  EXPECT_EQ(index, 0u);
}

TEST_F(ConsoleCard, TheWriterIsNotifiedOncePerWrite) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  ASSERT_TRUE(mixer->SetPlaybackVolume(0, 5, 5));
  ASSERT_TRUE(mixer->SetPlaybackVolume(0, 5, 5));  // same value: still a change message
  // One round of event handling has to deliver the messages of both writes.
  ASSERT_TRUE(pump(*mixer, 5000));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].msg, mixer::kMixerControlChange);
  EXPECT_EQ(received[0], received[1]);
  EXPECT_NE(received[0].wParam, 0u);
  received.clear();
  // The result is ignored on purpose: a timeout is fine, and so is an event that is handled
  // without producing a message.
  pump(*mixer, 300);  // the card's own event for the change is not told again
  EXPECT_TRUE(received.empty());
}

TEST_F(ConsoleCard, CallbackMayUseAndCloseTheMixer) {
  // Built here and not with open(), because the callback needs to refer to the mixer itself.
  mixer::ConsoleMixer mixer(mixer::makeSystemMixerBackend(), mixer::ConsoleMixer::Client::ControlPanel);
  std::vector<uint32_t> seen;
  ASSERT_TRUE(mixer.Open(
      [&](uint32_t, uintptr_t, intptr_t) {
        uint32_t l = 0, r = 0;
        if (mixer.GetPlaybackVolume(3, l, r)) seen.push_back(l);
        mixer.Close();
      },
      kConsoleName, 5, 3));
  // Both writes reach the card before any event is handled, so the first callback already reads
  // 78, not 77. It then closes the mixer. Should the callback run again, its read fails and adds
  // nothing, which leaves 78 as the single entry.
  ASSERT_TRUE(mixer.SetPlaybackVolume(3, 77, 77));
  ASSERT_TRUE(mixer.SetPlaybackVolume(3, 78, 78));
  ASSERT_TRUE(pump(mixer, 5000));
  // Both messages were taken before the first callback closed the mixer.
  EXPECT_EQ(seen, (std::vector<uint32_t>{78}));
  EXPECT_FALSE(mixer.IsOpen());
}

// amixer is any other program on the card: what it changes reaches our clients as
// the control change of the line it belongs to.
TEST_F(ConsoleCard, AChangeMadeWithAmixerNotifiesTheLibrarysClients) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  struct Case {
    std::vector<std::string> args;
    uint32_t lineId;
  };
  // The cases cover a playback source, a recording source and the master line, changed once
  // through a raw control name (cset) and twice through amixer's simple elements (sset).
  for (const Case& c : {Case{{"sset", "Synthesizer", "0"}, mixer::sourceLineId(0, 4)},
                        Case{{"cset", "name=Mic Capture Volume", "300,400"}, mixer::sourceLineId(1, 1)},
                        Case{{"sset", "Speaker", "mute"}, mixer::destinationLineId(0)}}) {
    SCOPED_TRACE(c.args[1]);
    received.clear();
    ASSERT_EQ(amixer(c.args), 0);
    ASSERT_TRUE(pump(*mixer, 10000));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].msg, mixer::kMixerControlChange);
    // The ids come from a fresh connection, so the check also relies on control ids being the same
    // for each connection to the card.
    auto device = mixer::makeSystemMixerBackend();
    ASSERT_EQ(device->deviceCount(), 1u);
    auto probe = device->open(0, {});
    std::optional<std::vector<mixer::MixerControlInfo>> controls = probe->lineControls(c.lineId);
    ASSERT_TRUE(controls);
    std::vector<uint32_t> ids;
    for (const mixer::MixerControlInfo& info : *controls) ids.push_back(info.controlId);
    // lParam carries the control id. The changed control need not be the line's first, as with the
    // mute of "Speaker", so the id is looked up among the controls of the line.
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<uint32_t>(received[0].lParam)), ids.end());
  }
  uint32_t l = 9, r = 9, on = 0;
  ASSERT_TRUE(mixer->GetPlaybackVolume(4, l, r));
  EXPECT_EQ(std::make_pair(l, r), std::make_pair(0u, 0u));
  ASSERT_TRUE(mixer->GetRecordingVolume(1, l, r));
  EXPECT_EQ(std::make_pair(l, r), std::make_pair(300u, 400u));
  ASSERT_TRUE(mixer->GetMasterMute(on, r));
  EXPECT_EQ(on, 1u);
}

TEST_F(ConsoleCard, AChangeWhileWaitingInPollWakesTheLoop) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  // The order of the two threads doesn't matter: if the change comes before the poll, its event is
  // already waiting. A failed amixer run shows up as a timeout of the pump.
  std::thread other([] { amixer({"sset", "CD", "10%"}); });
  bool woke = pump(*mixer, 10000);
  // Joined before the first ASSERT, because a failing ASSERT returns from the test and destroying
  // a joinable thread ends the whole process.
  other.join();
  ASSERT_TRUE(woke);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[0].msg, mixer::kMixerControlChange);
  EXPECT_EQ(received[0].lParam, static_cast<intptr_t>(firstControlOf(mixer::sourceLineId(0, 2))));
}

TEST_F(ConsoleCard, UnpluggingIsALineChangeAndPluggingInStartsAtPowerUp) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  // Moves the volume away from its power-up value, so that reading 0xC000 at the end proves a
  // reset.
  ASSERT_TRUE(mixer->SetMasterVolume(1, 1, 0, 0));
  // Takes the message of the test's own write out of the way, so the first one received afterwards
  // belongs to the unplug.
  ASSERT_TRUE(pump(*mixer, 5000));
  received.clear();
  ASSERT_EQ(console({"unplug"}), 0);
  ASSERT_TRUE(pump(*mixer, 5000));
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[0].msg, mixer::kMixerLineChange);
  uint32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_FALSE(mixer->GetMasterVolume(a, b, c, d)) << "the card went away";
  EXPECT_FALSE(open());
  ASSERT_EQ(console({"plug"}), 0);
  // A new mixer is opened for the card that came back; the old one is not used again.
  auto again = open();
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->GetMasterVolume(a, b, c, d));
  EXPECT_EQ(a, 0xC000u);
}

}  // namespace
