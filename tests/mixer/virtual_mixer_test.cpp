// The virtual console's mixer through ConsoleMixer: every operation, shared
// state and change notifications across processes.
#include "mixer/ConsoleLayout.h"
#include "mixer/ConsoleMixer.h"
#include "mixer/SystemMixerBackend.h"
#include "mixer/VirtualMixerBackend.h"
#include "mixer/support/LayoutBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vxt;
using namespace vxt::test;

namespace {

// One callback's arguments, comparable as a whole so that two notifications can be checked for
// equality.
struct Message {
  uint32_t msg;
  uintptr_t wParam;
  intptr_t lParam;
  bool operator==(const Message&) const = default;
};

// Each test gets its own device root with a console plugged in. Mixers from open() append to
// `received`; the tests keep them as locals, so they are gone before the fixture members their
// callback uses.
struct VirtualMixer : ::testing::Test {
  TempDir root;
  std::vector<Message> received;

  // plug() and unplug() return an error, so false means success.
  void SetUp() override { ASSERT_FALSE(VirtualMixerBackend::plug(root.path())); }

  // Returns null when the mixer does not open, which the tests also use as the expected answer for
  // wrong source counts or an unplugged console. The recording side is asked for with three
  // sources.
  std::unique_ptr<ConsoleMixer> open(bool windows2000 = false, int32_t playback = 5) {
    auto mixer = std::make_unique<ConsoleMixer>(
        std::make_unique<VirtualMixerBackend>(root.path(), windows2000), windows2000,
        ConsoleMixer::Client::ControlPanel);
    if (!mixer->Open([this](uint32_t m, uintptr_t w, intptr_t l) { received.push_back({m, w, l}); },
                     kConsoleMixerName, playback, 3))
      return nullptr;
    return mixer;
  }

  // Waits (bounded) until the mixer's descriptors are readable, then handles them.
  bool pump(ConsoleMixer& mixer, int timeoutMs) {
    std::vector<pollfd> fds = mixer.PollDescriptors();
    // A time-out of 0 only looks. True means that a descriptor was readable and events were
    // handled, not that a message arrived, so callers check `received` as well.
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
    mixer.HandleEvents();
    return true;
  }
};

// The number of playback sources is part of the match: each system's console opens with its own
// count and is refused with the other's.
TEST_F(VirtualMixer, ConsoleLayoutFoundByNameAndCounts) {
  EXPECT_TRUE(open(false, 5));
  EXPECT_FALSE(open(false, 4));
  EXPECT_TRUE(open(true, 4));  // Windows 2000 shows four playback sources
  EXPECT_FALSE(open(true, 5));
}

TEST_F(VirtualMixer, PowerUpValues) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  uint32_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_TRUE(mixer->GetMasterVolume(a, b, c, d));
  EXPECT_EQ(a, 0xC000u);
  EXPECT_EQ(b, 0xC000u);
  // 9 is neither a source index nor a switch state, so a getter that reports success without
  // writing its result is caught.
  uint32_t index = 9, on = 9;
  ASSERT_TRUE(mixer->GetRecordingSelection(index));
  EXPECT_EQ(index, 1u);  // the microphone
  ASSERT_TRUE(mixer->GetRecordingSwitch(on));
  EXPECT_EQ(on, 1u);
  ASSERT_TRUE(mixer->GetMasterMute(a, b));
  EXPECT_EQ(a, 0u);
}

TEST_F(VirtualMixer, EveryOperationRoundTrips) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  ASSERT_TRUE(mixer->SetMasterVolume(1000, 2000, 0, 0));
  ASSERT_TRUE(mixer->SetMasterMute(1, 1));
  // Every source and channel gets a value of its own: source 3 is set to 103 and 203, and sources
  // 1 and 3 are muted. A mixed-up index or swapped channel then shows in the reads below.
  for (uint32_t s = 0; s < 5; ++s) {
    ASSERT_TRUE(mixer->SetPlaybackVolume(s, 100 + s, 200 + s));
    ASSERT_TRUE(mixer->SetPlaybackMute(s, s % 2));
  }
  for (uint32_t s = 0; s < 3; ++s) ASSERT_TRUE(mixer->SetRecordingVolume(s, 300 + s, 400 + s));
  ASSERT_TRUE(mixer->SetRecordingSwitch(0));

  // A second connection (another user of the same console) sees all of it.
  auto other = open();
  ASSERT_TRUE(other);
  // The master has two channels, so the getter must leave the last two results alone; c keeps its
  // 9.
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
  // One past the last index on each side: five playback sources end at 4, three recording sources
  // at 2.
  EXPECT_FALSE(other->GetPlaybackVolume(5, a, b));
  EXPECT_FALSE(other->GetRecordingVolume(3, a, b));
}

TEST_F(VirtualMixer, RecordingSelectionAndItemsOnBothSystems) {
  for (bool windows2000 : {false, true}) {
    auto mixer = open(windows2000, windows2000 ? 4 : 5);
    ASSERT_TRUE(mixer);
    uint32_t index = 9;
    // Selections are made by source index here, whatever order the multiplexer has its items in;
    // SelectRecordingItem below takes the item number instead.
    for (uint32_t i : {0u, 1u, 2u}) {
      ASSERT_TRUE(mixer->SetRecordingSelection(i));
      ASSERT_TRUE(mixer->GetRecordingSelection(index));
      EXPECT_EQ(index, i);
    }
    // The device API's items: 1 is the microphone in either order, 2 the
    // line in (source 0) after Windows 2000 and stereo mix (source 2) on it.
    ASSERT_TRUE(mixer->SelectRecordingItem(1));
    ASSERT_TRUE(mixer->GetRecordingSelection(index));
    EXPECT_EQ(index, 1u);
    ASSERT_TRUE(mixer->SelectRecordingItem(2));
    ASSERT_TRUE(mixer->GetRecordingSelection(index));
    EXPECT_EQ(index, windows2000 ? 2u : 0u);
  }
}

TEST_F(VirtualMixer, WriterIsNotifiedOncePerWrite) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  // Both writes are made before any event is handled, so one pump has to deliver two messages,
  // neither merged nor dropped.
  ASSERT_TRUE(mixer->SetPlaybackVolume(0, 5, 5));
  ASSERT_TRUE(mixer->SetPlaybackVolume(0, 5, 5));  // same value: still a change message
  ASSERT_TRUE(pump(*mixer, 5000));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].msg, kMixerControlChange);
  // Both writes went to the same control, so the messages agree in all three fields.
  EXPECT_EQ(received[0], received[1]);
  EXPECT_NE(received[0].wParam, 0u);
  received.clear();
  EXPECT_FALSE(pump(*mixer, 0));  // nothing more pending
  // Handling events with none pending must neither block nor repeat an old message.
  mixer->HandleEvents();
  EXPECT_TRUE(received.empty());
}

TEST_F(VirtualMixer, CallbackMayUseAndCloseTheMixer) {
  // Built here and not by open(), because the callback needs the mixer itself to read from it and
  // close it.
  ConsoleMixer mixer(std::make_unique<VirtualMixerBackend>(root.path(), false), false,
                     ConsoleMixer::Client::ControlPanel);
  std::vector<uint32_t> seen;
  ASSERT_TRUE(mixer.Open(
      [&](uint32_t, uintptr_t, intptr_t) {
        uint32_t l = 0, r = 0;
        if (mixer.GetPlaybackVolume(3, l, r)) seen.push_back(l);
        mixer.Close();
      },
      kConsoleMixerName, 5, 3));
  // Neither write calls back by itself; the callback runs in pump(), when the volume is already
  // 78. That is why 77 is never seen, and a further callback finds the mixer closed and adds
  // nothing.
  ASSERT_TRUE(mixer.SetPlaybackVolume(3, 77, 77));
  ASSERT_TRUE(mixer.SetPlaybackVolume(3, 78, 78));
  ASSERT_TRUE(pump(mixer, 5000));
  // Both messages were taken before the first callback closed the mixer.
  EXPECT_EQ(seen, (std::vector<uint32_t>{78}));
  EXPECT_FALSE(mixer.IsOpen());
}

TEST_F(VirtualMixer, ChangeInAnotherProcessNotifies) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  // The control id the change message carries: the playback volume of source 1.
  VirtualMixerBackend backend(root.path(), false);
  // Opened without a callback; it serves only to look up the id.
  auto probe = backend.open(0, {});
  uint32_t volumeId = (*probe->lineControls(sourceLineId(0, 1)))[0].controlId;

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens a mixer of its own after the fork and does not touch the inherited one, so
    // the change really comes from another connection in another process.
    ConsoleMixer writer(std::make_unique<VirtualMixerBackend>(root.path(), false), false,
                        ConsoleMixer::Client::DeviceApi);
    // The result leaves through _exit, so the child does not return into the test runner or
    // destroy its copies of the parent's objects, such as the temporary root.
    bool ok = writer.Open({}, kConsoleMixerName, 5, 3) && writer.SetPlaybackVolume(1, 111, 222);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  // Once the child has exited with 0 the write is done, so the pump below waits for the
  // notification alone.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_TRUE(pump(*mixer, 10000));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].msg, kMixerControlChange);
  EXPECT_EQ(received[0].lParam, static_cast<intptr_t>(volumeId));
  uint32_t l = 0, r = 0;
  ASSERT_TRUE(mixer->GetPlaybackVolume(1, l, r));
  EXPECT_EQ(std::make_pair(l, r), std::make_pair(111u, 222u));
}

TEST_F(VirtualMixer, ChangeWhileWaitingInPollWakesTheLoop) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  // The pipe holds the child back until the parent is about to poll. Should the write still come
  // first, the poll has to return for it all the same.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char go = 0;
    ssize_t got = ::read(ready[0], &go, 1);
    ConsoleMixer writer(std::make_unique<VirtualMixerBackend>(root.path(), false), false,
                        ConsoleMixer::Client::DeviceApi);
    bool ok = got == 1 && writer.Open({}, kConsoleMixerName, 5, 3) && writer.SetMasterMute(1, 1);
    ::_exit(ok ? 0 : 1);
  }
  ASSERT_EQ(::write(ready[1], "g", 1), 1);
  // Kept and checked only after the child is reaped and the pipe closed, because a failing ASSERT
  // would leave the test before that.
  bool woke = pump(*mixer, 10000);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(woke);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[0].msg, kMixerControlChange);
}

TEST_F(VirtualMixer, ResetStateIsALineChange) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  ASSERT_TRUE(mixer->SetMasterVolume(1, 1, 0, 0));
  // Takes the message of the volume write away, so that what is counted below comes from the reset
  // alone.
  ASSERT_TRUE(pump(*mixer, 5000));
  received.clear();
  {
    // Opening with `in` as well keeps the file from being truncated: only its first 11 bytes are
    // overwritten. The block closes the stream, so the bytes are in the file before plug() reads
    // it.
    std::ofstream garbage(VirtualMixerBackend::statePath(root.path()), std::ios::binary | std::ios::in);
    garbage << "not a mixer";
  }
  ASSERT_FALSE(VirtualMixerBackend::plug(root.path()));  // a state file of no format is reset
  ASSERT_TRUE(pump(*mixer, 5000));
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[0].msg, kMixerLineChange);
  // Destination 0, destination 0's five sources, destination 1 and its three.
  EXPECT_EQ(received.size(), 10u);
  uint32_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_TRUE(mixer->GetMasterVolume(a, b, c, d));
  // The volume of 1 set above is gone; the reset brought the power-up value back.
  EXPECT_EQ(a, 0xC000u);
}

TEST_F(VirtualMixer, UnpluggedConsoleHasNoMixer) {
  ASSERT_FALSE(VirtualMixerBackend::unplug(root.path()));
  EXPECT_FALSE(open());
  ASSERT_FALSE(VirtualMixerBackend::plug(root.path()));
  // The failed open leaves nothing behind that keeps a console plugged in again from being found.
  EXPECT_TRUE(open());
}

TEST_F(VirtualMixer, SystemBackendListsTheVirtualConsoleFirst) {
  const char* old = std::getenv("VXT_DEVICE_ROOT");
  // Copied because setenv may invalidate the string getenv returned; `old` is afterwards only
  // tested for null.
  std::string saved = old ? old : "";
  ::setenv("VXT_DEVICE_ROOT", root.path().c_str(), 1);
  auto backend = makeSystemMixerBackend(false);
  // The machine may have mixers of its own, so only a minimum is certain.
  ASSERT_GE(backend->deviceCount(), 1u);
  EXPECT_EQ(backend->caps(0)->productName, kConsoleMixerName);
  ASSERT_FALSE(VirtualMixerBackend::unplug(root.path()));
  // The same backend object is asked again: it has to notice the unplugging without being made
  // anew.
  uint32_t count = backend->deviceCount();
  for (uint32_t d = 0; d < count; ++d) {
    auto caps = backend->caps(d);
    // A device that gives no caps passes, as it cannot be the virtual console.
    EXPECT_TRUE(!caps || caps->productName != kConsoleMixerName);
  }
  if (old) ::setenv("VXT_DEVICE_ROOT", saved.c_str(), 1); else ::unsetenv("VXT_DEVICE_ROOT");
}

}  // namespace
