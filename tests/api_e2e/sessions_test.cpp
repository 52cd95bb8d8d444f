// Client registration, slots and device ownership across client processes.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <set>
#include <vector>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/MutexHolder.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

namespace vxt::test {
namespace {

using namespace std::chrono_literals;

// Runs real client processes against a virtual console and checks which slot, process serial and
// device owner the shared state block ends up with. The tests open and close clients through
// ClientProcess, drive the device with console() and press(), and compare replies and notes with
// what BlockView and state() show. Indexes given to clients start at 1, the block's arrays at 0,
// so index 4 is slot 3. The number passed to waitForDeviceOpened() counts device openings over the
// whole test, so a change of owner shows as 2. Tests wait for the opening before they press a
// button.
class SessionsTest : public VirtualConsoleFixture {};

TEST_F(SessionsTest, SameWindowTwiceKeepsItsFirstIndex) {
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).index, 1u);
  // The second argument names the window of registration 1, so this repeats a window. The calls
  // without it register a further window and get a new index.
  ClientProcess::Opened again = c.open(kPanelMessage, 1);
  EXPECT_EQ(again.result, VXT_S_ALREADY_OPEN);
  EXPECT_EQ(again.index, 1u);
  // No second slot was taken, and one close frees the window's only one.
  EXPECT_EQ(c.open(kPanelMessage).index, 2u);
  EXPECT_EQ(c.close(1), VXT_OK);
  // The answer is the one for a wrong index, not VXT_E_NOT_OPEN, because client 2 still keeps this
  // process open.
  EXPECT_EQ(c.close(1), VXT_E_INVALIDARG);
  EXPECT_EQ(c.open(kPanelMessage).index, 1u);
}

// The owner holds index 1 throughout, so the storm's clients compete for the slots from array
// position 1 upward while the device stays open in another process.
TEST_F(SessionsTest, ManyThreadsOpenAndCloseAtOnce) {
  constexpr int kThreads = 8;
  ClientProcess owner, c;
  ASSERT_EQ(owner.open(kPanelMessage).result, VXT_OK);
  ASSERT_EQ(c.storm(kThreads, 25), "ok");
  // Every thread's client is registered once, all with the process's one event window.
  api::SharedState s = BlockView().read();
  std::set<uint32_t> windows, eventWindows;
  for (int slot = 1; slot < api::kClientSlots; ++slot) {
    // A zero window marks a free slot. Slot 1 can serve as the reference below: eight remaining
    // clients fill the lowest slots after the owner's, 1 to 8.
    if (s.clientWindow[slot] == 0) continue;
    EXPECT_EQ(s.clientProcessSerial[slot], s.clientProcessSerial[1]) << slot;
    windows.insert(s.clientWindow[slot]);
    eventWindows.insert(s.clientEventWindow[slot]);
  }
  EXPECT_EQ(windows.size(), size_t(kThreads));
  EXPECT_EQ(eventWindows.size(), 1u);
  EXPECT_NE(*eventWindows.begin(), 0u);
  // Index 2 is slot 1, one of the storm's clients. The owner then reads the value back, which
  // shows the two processes still share settings after the load.
  EXPECT_EQ(c.set("echo-reverb", 2, 3), VXT_OK);
  EXPECT_EQ(owner.get("echo-reverb"), std::make_pair(VXT_OK, 3));
}

TEST_F(SessionsTest, ACloseThatTimedOutCanBeRepeatedAndTheOtherClientsKeepWorking) {
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  {
    MutexHolder holder;
    // A close needs the shared mutex, so it gives up while the holder has it. The registration
    // must survive that, or the repeated close would not return VXT_OK.
    EXPECT_EQ(c.close(1), VXT_E_TIMEOUT);
    holder.kill();
  }
  EXPECT_EQ(c.close(1), VXT_OK);
  // The process still has client 2, so it still owns the console and hears its buttons.
  press("pitch-up");
  // One press of this button brings the remaining client four notes, with the button itself last.
  // Waiting for fewer would leave lastOf() looking at an earlier note.
  EXPECT_EQ(lastOf(c.wait(4)), (Note{2, kPanelMessage, VXT_NOTIFY_BUTTON, 10}));
}

TEST_F(SessionsTest, MessageNumberMustLieIn1024To32767) {
  struct Case {
    uint32_t message;
    VXTRESULT result;
  };
  // Both sides of each limit are tried, 1023 against 1024 and 32767 against 32768. A new process
  // per case keeps an accepted client from affecting the next answer.
  for (Case k : {Case{1023, VXT_E_INVALIDARG}, Case{1024, VXT_OK}, Case{32767, VXT_OK}, Case{32768, VXT_E_INVALIDARG},
                 Case{0, VXT_E_INVALIDARG}}) {
    SCOPED_TRACE(k.message);
    ClientProcess c;
    EXPECT_EQ(c.open(k.message).result, k.result);
  }
}

TEST_F(SessionsTest, SixtyFifthRegistrationFindsNoSlotAndLeavesTheMutexUsable) {
  std::vector<std::unique_ptr<ClientProcess>> owners;
  for (int p = 0; p < 4; ++p) {
    owners.push_back(std::make_unique<ClientProcess>());
    for (int k = 0; k < 16; ++k) {
      ClientProcess::Opened o = owners.back()->open(kPanelMessage);
      ASSERT_EQ(o.result, VXT_OK);
      // Four processes with 16 clients each fill all 64 slots in order: p = 2, k = 7 gives 2 * 16
      // + 7 + 1 = 40, the index closed further down through owners[2].
      ASSERT_EQ(o.index, static_cast<uint32_t>(p * 16 + k + 1));
    }
  }
  ClientProcess late;
  EXPECT_EQ(late.open(kPanelMessage).result, VXT_E_NO_SLOT);
  // These calls would time out if the failed registration had kept the mutex. The late process
  // reads the new value although it got no slot.
  EXPECT_EQ(owners[0]->set("echo-reverb", 1, 4), VXT_OK);
  EXPECT_EQ(late.get("echo-reverb"), std::make_pair(VXT_OK, 4));
  EXPECT_EQ(owners[2]->close(40), VXT_OK);
  ClientProcess::Opened o = late.open(kPanelMessage);
  EXPECT_EQ(o.result, VXT_OK);
  EXPECT_EQ(o.index, 40u);
}

// With 1 to 5 taken, freed index 3 goes to the other process. After 4 and 1 are freed, 1 is handed
// out before 4, whichever process asks, and only then does the table grow to 6.
TEST_F(SessionsTest, LowestFreeSlotComesFirstAcrossProcesses) {
  ClientProcess a, b;
  for (uint32_t k = 1; k <= 5; ++k) ASSERT_EQ(a.open(kPanelMessage).index, k);
  EXPECT_EQ(a.close(3), VXT_OK);
  EXPECT_EQ(b.open(kPanelMessage).index, 3u);
  EXPECT_EQ(a.close(4), VXT_OK);
  EXPECT_EQ(a.close(1), VXT_OK);
  EXPECT_EQ(b.open(kPanelMessage).index, 1u);
  EXPECT_EQ(a.open(kPanelMessage).index, 4u);
  EXPECT_EQ(a.open(kPanelMessage).index, 6u);
}

// Without the console a client is registered all the same and told when it arrives.
class AbsentConsoleTest : public VirtualConsoleFixture,
                          public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// Each case gives a command that takes the console away and one that brings it back. The client
// registers in between and keeps its index across the arrival.
TEST_P(AbsentConsoleTest, OpenSaysNoDeviceAndTheClientHearsOfItsArrival) {
  auto [away, back] = GetParam();
  ASSERT_EQ(console({away}), 0);
  ClientProcess c;
  ClientProcess::Opened o = c.open(kPanelMessage);
  EXPECT_EQ(o.result, VXT_OK_NO_DEVICE);
  EXPECT_EQ(c.get("echo-reverb").first, VXT_E_NOT_READY);
  EXPECT_EQ(c.set("echo-reverb", o.index, 1), VXT_E_NOT_READY);
  // 13 lies outside -12 to 12, and the range check comes before the readiness check, so the answer
  // differs from the line above.
  EXPECT_EQ(c.set("echo-reverb", o.index, 13), VXT_E_INVALIDARG);

  ASSERT_EQ(console({back}), 0);
  std::vector<Note> notes = c.wait(1);
  EXPECT_EQ(notes, (std::vector<Note>{{o.index, kPanelMessage, VXT_NOTIFY_DEVICE_READY, 0}})) << describe(notes);
  EXPECT_EQ(c.get("echo-reverb").first, VXT_OK);
  EXPECT_TRUE(waitForDeviceOpened(1));
  press("mask-left-voice");
  EXPECT_EQ(lastOf(c.wait(2)), (Note{o.index, kPanelMessage, VXT_NOTIFY_BUTTON, 8}));
}

// The last argument names each case after its first command, giving the suffixes "unplug" and
// "stop".
INSTANTIATE_TEST_SUITE_P(UnpluggedOrStopped, AbsentConsoleTest,
                         ::testing::Values(std::make_pair("unplug", "plug"), std::make_pair("stop", "start")),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(SessionsTest, OwnershipPassesToTheOldestRemainingProcess) {
  ClientProcess a, b;
  ASSERT_EQ(a.open(kPanelMessage).result, VXT_OK);
  ASSERT_EQ(b.open(kPanelMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  {
    // The view is confined to this block, so the test does not hold the shared block while
    // ownership moves.
    BlockView view;
    api::SharedState s = view.read();
    EXPECT_EQ(s.ownerSerial, s.clientProcessSerial[0]);
    EXPECT_NE(s.clientProcessSerial[1], s.clientProcessSerial[0]);
  }
  EXPECT_EQ(a.close(1), VXT_OK);
  // B opened the device: it sent the second start report, and its clients hear the buttons.
  ASSERT_TRUE(waitForDeviceOpened(2));
  {
    BlockView view;
    api::SharedState s = view.read();
    EXPECT_EQ(s.ownerSerial, s.clientProcessSerial[1]);
    // Without this check the comparison above would also pass if both serials had been reset to 0.
    EXPECT_NE(s.ownerSerial, 0u);
  }
  press("pitch-up");
  std::vector<Note> notes = b.wait(4);
  EXPECT_EQ(lastOf(notes), (Note{2, kPanelMessage, VXT_NOTIFY_BUTTON, 10})) << describe(notes);
}

// Arranges slots so that age and position disagree. Once p2 gives up index 2 and p3 takes it, p3
// holds slots 1 and 2 and p2 only slot 3. When p1 leaves, p2 must own the device although p3 sits
// lower.
TEST_F(SessionsTest, OldestSerialWinsOverLowestSlot) {
  ClientProcess p1, p2, p3;
  ASSERT_EQ(p1.open(kPanelMessage).index, 1u);
  ASSERT_EQ(p2.open(kPanelMessage).index, 2u);
  ASSERT_EQ(p3.open(kPanelMessage).index, 3u);
  ASSERT_EQ(p2.open(kPanelMessage).index, 4u);
  ASSERT_EQ(p2.close(2), VXT_OK);
  ASSERT_EQ(p3.open(kPanelMessage).index, 2u);
  ASSERT_TRUE(waitForDeviceOpened(1));
  BlockView view;
  // Position 3 is index 4, p2's only remaining client. The serial is read before p1 closes, to be
  // compared with the new owner afterwards.
  uint32_t serial2 = view.read().clientProcessSerial[3];
  ASSERT_EQ(p1.close(1), VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(2));
  api::SharedState s = view.read();
  EXPECT_EQ(s.ownerSerial, serial2);
  // Confirms the setup: the lowest occupied slot belongs to another process, so choosing by slot
  // would have given a different owner.
  EXPECT_NE(s.clientProcessSerial[1], serial2);
}

TEST_F(SessionsTest, WithoutRemainingClientsTheNextProcessToOpenOwns) {
  BlockView view;  // keeps the block, and its serial counter, alive throughout
  {
    ClientProcess a, b;
    ASSERT_EQ(a.open(kPanelMessage).result, VXT_OK);
    ASSERT_EQ(b.open(kPanelMessage).result, VXT_OK);
    ASSERT_TRUE(waitForDeviceOpened(1));
    // B leaves first, so ownership never passes to it and the device is opened just once. That is
    // why the later opening by c counts as the second.
    EXPECT_EQ(b.close(2), VXT_OK);
    EXPECT_EQ(a.close(1), VXT_OK);
    EXPECT_TRUE(waitForState([](const QJsonObject& s) { return s["hidReaders"].toInt() == 0; }));
    api::SharedState s = view.read();
    EXPECT_EQ(s.ownerSerial, 0u);
    // The counter keeps its 2 with no client left, so the next process gets serial 3 and no number
    // is reused.
    EXPECT_EQ(s.processSerialCounter, 2u);
  }
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  EXPECT_EQ(view.read().ownerSerial, 3u);
  ASSERT_TRUE(waitForDeviceOpened(2));
  press("mask-left-voice");
  EXPECT_EQ(lastOf(c.wait(2)), (Note{1, kPanelMessage, VXT_NOTIFY_BUTTON, 8}));
}

// One process closes its last client and registers again. It must get a new serial and a new event
// window, and must read the changed sound setting instead of keeping the first file.
TEST_F(SessionsTest, ClosingTheLastClientAndOpeningAgainStartsAfresh) {
  BlockView view;
  auto first = writeWav("first.wav", 8000, 1, 8, 800);
  auto second = writeWav("second.wav", 11025, 2, 16, 1200);
  setProductValue("soundApplause", platform::RegistryValue::string(first.string()));
  ClientProcess c;
  ASSERT_EQ(c.open(VXT_FULL_EVENT_MESSAGE).result, VXT_OK);
  EXPECT_EQ(view.read().ownerSerial, 1u);
  ASSERT_TRUE(waitForDeviceOpened(1));
  uint32_t firstEventWindow = view.read().clientEventWindow[0];
  ASSERT_EQ(c.close(1), VXT_OK);

  // The setting changes while no client is registered. The two files differ in rate and size, so
  // the recorded sound tells which one was played.
  setProductValue("soundApplause", platform::RegistryValue::string(second.string()));
  ASSERT_EQ(c.open(VXT_FULL_EVENT_MESSAGE).result, VXT_OK);
  api::SharedState s = view.read();
  EXPECT_EQ(s.clientProcessSerial[0], 2u);
  EXPECT_EQ(s.ownerSerial, 2u);
  EXPECT_NE(s.clientEventWindow[0], 0u);
  EXPECT_NE(s.clientEventWindow[0], firstEventWindow);
  ASSERT_TRUE(waitForDeviceOpened(2));
  press("applause");
  EXPECT_EQ(lastOf(c.wait(1)), (Note{1, VXT_FULL_EVENT_MESSAGE, VXT_NOTIFY_BUTTON, 30}));
  ASSERT_EQ(c.close(1), VXT_OK);  // ends the sound, so that the sink records it
  QJsonObject st;
  ASSERT_TRUE(waitForState([&](const QJsonObject& s) {
    // The matching state is kept, so the checks below look at the same snapshot that met the
    // condition.
    st = s;
    return s["sounds"].toArray().size() == 1;
  }));
  QJsonObject played = st["sounds"].toArray()[0].toObject();
  EXPECT_EQ(played["samplesPerSecond"].toInt(), 11025);
  EXPECT_EQ(played["bytes"].toInt(), 1200);
}

// The index range comes first: 0 and 65 are invalid even in a process without clients, while 1 and
// 64 get as far as VXT_E_NOT_OPEN. With a client open, an index in range that is not the process's
// own, such as 2, is invalid too.
TEST_F(SessionsTest, CloseChecksItsIndex) {
  ClientProcess never;
  for (uint32_t index : {0u, 65u}) EXPECT_EQ(never.close(index), VXT_E_INVALIDARG) << index;
  for (uint32_t index : {1u, 64u}) EXPECT_EQ(never.close(index), VXT_E_NOT_OPEN) << index;

  ClientProcess opened;
  ASSERT_EQ(opened.open(kPanelMessage).index, 1u);
  for (uint32_t index : {0u, 65u, 2u, 64u, 0xFFFFFFFFu}) EXPECT_EQ(opened.close(index), VXT_E_INVALIDARG) << index;
  EXPECT_EQ(opened.close(1), VXT_OK);
}

}  // namespace
}  // namespace vxt::test
