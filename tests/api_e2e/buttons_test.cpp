// The console's buttons from the virtual console to every client, its sink and its keys.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/MutexHolder.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

namespace vxt::test {
namespace {

using namespace std::chrono_literals;

// Keeps the order but drops client, message and last value, for tests that care only about which
// notes came and when.
std::vector<uint32_t> codes(const std::vector<Note>& notes) {
  std::vector<uint32_t> c;
  for (const Note& n : notes) c.push_back(n.code);
  return c;
}

// The note a client gets for a button: the last field holds the action's number, where the setting
// and device notes compared in these tests hold 0.
Note button(uint32_t index, uint32_t message, long action) { return {index, message, VXT_NOTIFY_BUTTON, action}; }

// Runs two client processes against the virtual console. After openClients, a holds client 1
// (panel message) and client 2 (full events), and b holds client 3 (message 0x600); the tests rely
// on these numbers. Device items and sound files are set before the clients open, so that opening
// finds them.
class ButtonsTest : public VirtualConsoleFixture {
 protected:
  void SetUp() override {
    VirtualConsoleFixture::SetUp();
    // A skip in the base SetUp only leaves that function, so this one has to stop by itself before
    // it makes the clients.
    if (IsSkipped()) return;
    a.emplace();
    b.emplace();
  }
  void TearDown() override {
    // The clients go before the base class takes down the console they use.
    a.reset();
    b.reset();
    VirtualConsoleFixture::TearDown();
  }
  // Two client processes, three clients; the first process owns the device.
  void openClients() {
    // A failed ASSERT only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_EQ(a->open(kPanelMessage).result, VXT_OK);
    ASSERT_EQ(a->open(VXT_FULL_EVENT_MESSAGE).result, VXT_OK);
    ASSERT_EQ(b->open(0x600).result, VXT_OK);
    ASSERT_TRUE(waitForDeviceOpened(1));
  }
  // The sounds the sink heard, once `count` of them ended.
  QJsonArray sounds(int count) {
    QJsonArray played;
    // The lambda stores the list at each look, so after a timeout the caller gets the sounds seen
    // last, along with the failure.
    EXPECT_TRUE(waitForState([&](const QJsonObject& s) {
      played = s["sounds"].toArray();
      return played.size() >= count;
    }));
    return played;
  }
  QJsonArray keystrokes() { return state()["keystrokes"].toArray(); }

  std::optional<ClientProcess> a, b;  // made once the environment points at the console
};

// Starts with the effect type at 1 and the echo at 4 (16.16 fixed point, so 4 * 65536). One press
// switches the effects on, sets the type to 0 and raises the echo to 5. The button's own note
// comes last, after the settings it changed.
TEST_F(ButtonsTest, EchoUpSwitchesTheEffectsOnAndTellsEveryClientInOrder) {
  presetItem(24, 1, 1);
  presetItem(24, 3, 4 * 65536);
  ASSERT_NO_FATAL_FAILURE(openClients());
  press("echo-up");
  const std::vector<uint32_t> expected{VXT_NOTIFY_KARAOKE_EFFECT, VXT_NOTIFY_MIC_EFFECT, VXT_NOTIFY_MIC_EFFECT_TYPE,
                                       VXT_NOTIFY_ECHO_REVERB, VXT_NOTIFY_BUTTON};
  // Five notes for each client: ten for the two in a, five for the one in b.
  std::vector<Note> inA = a->wait(10), inB = b->wait(5);
  // The notes of a's two clients may mix, so the order is checked for each client apart.
  for (uint32_t index : {1u, 2u}) EXPECT_EQ(codes(notesOf(inA, index)), expected) << describe(inA);
  EXPECT_EQ(codes(inB), expected) << describe(inB);
  EXPECT_EQ(lastOf(inB), button(3, 0x600, 1));

  QJsonObject s = state();
  EXPECT_EQ(item(s, 16, 0), 1);
  for (int i : {0, 2, 5}) EXPECT_EQ(item(s, 24, i), 1) << i;
  EXPECT_EQ(item(s, 24, 1), 0);
  EXPECT_EQ(item(s, 24, 3), 5 * 65536);
  EXPECT_EQ(productDword("dwEnableMicEffect"), 1u);
  EXPECT_EQ(b->get("echo-reverb"), std::make_pair(VXT_OK, 5));
  EXPECT_EQ(b->get("mic-effect-type"), std::make_pair(VXT_OK, 0));
}

// The effects are already on and the echo is at its top of 12, so the press changes nothing and no
// setting note is due.
TEST_F(ButtonsTest, EchoUpAtTheTopOnlyPostsTheButton) {
  presetItem(16, 0, 1);
  presetItem(24, 2, 1);
  presetItem(24, 3, 12 * 65536);
  ASSERT_NO_FATAL_FAILURE(openClients());
  press("echo-up");
  std::vector<Note> inB = b->wait(1);
  EXPECT_EQ(inB, (std::vector<Note>{button(3, 0x600, 1)}));
  // A quiet spell after the expected notes shows that nothing extra follows; other tests here end
  // the same way.
  EXPECT_EQ(b->collect(300ms), std::vector<Note>{});
  EXPECT_EQ(item(state(), 24, 3), 12 * 65536);
}

// One press takes the value from 3 to 0 and not below. The next press finds nothing to change, so
// only the button is posted.
TEST_F(ButtonsTest, VoiceAttenuationDownStopsAtZero) {
  presetItem(16, 0, 1);
  presetItem(16, 3, 1);
  presetItem(16, 4, 3);
  ASSERT_NO_FATAL_FAILURE(openClients());
  press("attenuation-down");
  EXPECT_EQ(codes(b->wait(2)), (std::vector<uint32_t>{VXT_NOTIFY_VOICE_ATTENUATION_VALUE, VXT_NOTIFY_BUTTON}));
  EXPECT_EQ(item(state(), 16, 4), 0);
  press("attenuation-down");
  EXPECT_EQ(b->wait(1), (std::vector<Note>{button(3, 0x600, 2)}));
  EXPECT_EQ(b->collect(300ms), std::vector<Note>{});
  EXPECT_EQ(b->get("voice-attenuation-value"), std::make_pair(VXT_OK, 0));
}

// The console refuses writes to group 16, yet the clients are told of the change and read back 1,
// while the device item stays 0.
TEST_F(ButtonsTest, RefusedWritesInsideAnActionStillChangeTheSetting) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  ASSERT_EQ(console({"refuse", "write", "16", "all"}), 0);
  press("pitch-up");
  EXPECT_EQ(codes(b->wait(4)), (std::vector<uint32_t>{VXT_NOTIFY_KARAOKE_EFFECT, VXT_NOTIFY_PITCH_SHIFT,
                                                      VXT_NOTIFY_PITCH_SHIFT_VALUE, VXT_NOTIFY_BUTTON}));
  EXPECT_EQ(b->get("pitch-shift-value"), std::make_pair(VXT_OK, 1));
  EXPECT_EQ(item(state(), 16, 2), 0);
}

// While another process holds the mutex, the press reaches no client and changes no setting.
TEST_F(ButtonsTest, ReportIsDroppedWhileTheMutexStaysTaken) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  {
    MutexHolder holder;
    press("echo-up");
    EXPECT_EQ(b->collect(6500ms), std::vector<Note>{});  // longer than the dispatcher's wait
    holder.kill();
  }
  // The press is lost, not kept for later: nothing arrives once the mutex is free again.
  EXPECT_EQ(b->collect(500ms), std::vector<Note>{});
  EXPECT_EQ(b->get("echo-reverb"), std::make_pair(VXT_OK, 0));
  EXPECT_EQ(item(state(), 24, 3), 0);
  // A later press arrives, so giving up on one report did not stop the dispatcher.
  press("mask-left-voice");
  EXPECT_EQ(lastOf(b->wait(2)), button(3, 0x600, 8));
}

// Of three quick resets the second is swallowed. That ends the pair, so the third is posted
// although it is within two seconds of the first.
TEST_F(ButtonsTest, SecondResetWithinTwoSecondsIsNotPosted) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  auto first = std::chrono::steady_clock::now();
  press("reset");
  press("reset-alt");
  press("reset");
  // On a slow machine the presses could fall outside the window and the result would say nothing,
  // so the test is skipped.
  if (std::chrono::steady_clock::now() - first > 1500ms)
    GTEST_SKIP() << "the three presses took longer than the double-press window";
  // From a fresh device the first reset sets the microphone effect type to 1.
  std::vector<Note> inB = b->wait(3);
  // The type note is there once: the third reset finds the type already set.
  EXPECT_EQ(inB,
            (std::vector<Note>{{3, 0x600, VXT_NOTIFY_MIC_EFFECT_TYPE, 0}, button(3, 0x600, 18), button(3, 0x600, 18)}))
      << describe(inB);
  EXPECT_EQ(b->collect(300ms), std::vector<Note>{});
}

TEST_F(ButtonsTest, TheDoublePressWindowLastsTwoSeconds) {
  struct Case {
    std::chrono::milliseconds gap;
    bool told;
  };
  ASSERT_NO_FATAL_FAILURE(openClients());
  press("reset");
  b->wait(2);  // the microphone effect type, then the button
  for (Case c : {Case{1500ms, false}, Case{2500ms, true}}) {
    SCOPED_TRACE(c.gap.count());
    // Each case starts from a told press, the first of a pair.
    if (!c.told) {
      // Waits until the last told reset is out of the window, so that the next one is told and can
      // start a pair.
      std::this_thread::sleep_for(2500ms);
      press("reset");
      // The type was set by the first reset, so only the button note comes.
      ASSERT_EQ(b->wait(1), std::vector<Note>{button(3, 0x600, 18)});
    }
    auto first = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(c.gap);
    press("reset-alt");
    // A press that should be swallowed must come inside the window; past 1900 ms a late one could
    // rightly be told.
    if (!c.told && std::chrono::steady_clock::now() - first > 1900ms) GTEST_SKIP() << "the press came too late";
    EXPECT_EQ(b->collect(300ms), c.told ? std::vector<Note>{button(3, 0x600, 18)} : std::vector<Note>{});
  }
}

// A full-event client gets action 35 first and the ordinary reset, 18, last. The other clients see
// just the type change and the 18.
TEST_F(ButtonsTest, ResetWithEventAlsoTellsFullEventClients) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  press("reset-event");
  // Two notes for client 1 and three for client 2.
  std::vector<Note> inA = a->wait(5);
  EXPECT_EQ(codes(notesOf(inA, 1)), (std::vector<uint32_t>{VXT_NOTIFY_MIC_EFFECT_TYPE, VXT_NOTIFY_BUTTON}));
  std::vector<Note> full = notesOf(inA, 2);
  ASSERT_EQ(full.size(), 3u) << describe(inA);
  EXPECT_EQ(full[0], button(2, VXT_FULL_EVENT_MESSAGE, 35));
  EXPECT_EQ(full[2], button(2, VXT_FULL_EVENT_MESSAGE, 18));
}

// Only client 2 asked for full events, so clients 1 and 3 must stay silent. The second sound
// starts while the first is playing and cuts it off.
TEST_F(ButtonsTest, SoundButtonsReachOnlyFullEventClientsAndPlayOnTheConsole) {
  auto applause = writeWav("applause.wav", 8000, 1, 8, 16000);  // two seconds
  // A frame is 4 bytes (2 channels of 16 bits), so 4410 bytes hold 1102 frames and 2 bytes over:
  // 4408 are played, in about 50 ms.
  auto laughter = writeWav("laughter.wav", 22050, 2, 16, 4410);
  setProductValue("soundApplause", platform::RegistryValue::string(applause.string()));
  setProductValue("soundLaughter", platform::RegistryValue::string(laughter.string()));
  ASSERT_NO_FATAL_FAILURE(openClients());
  press("applause");
  press("laughter");
  std::vector<Note> inA = a->wait(2);
  EXPECT_EQ(inA, (std::vector<Note>{button(2, VXT_FULL_EVENT_MESSAGE, 30), button(2, VXT_FULL_EVENT_MESSAGE, 32)}));
  EXPECT_EQ(a->collect(300ms), std::vector<Note>{});
  EXPECT_EQ(b->collect(300ms), std::vector<Note>{});

  // Returns when the applause has ended, which here means cut off, so its byte count lies between
  // 0 and the full 16000.
  QJsonArray played = sounds(1);
  QJsonObject first = played[0].toObject();
  EXPECT_EQ(first["samplesPerSecond"].toInt(), 8000);
  EXPECT_EQ(first["channels"].toInt(), 1);
  EXPECT_GT(first["bytes"].toInt(), 0);
  EXPECT_LT(first["bytes"].toInt(), 16000);  // the laughter cut it off
  EXPECT_TRUE(first["cutOff"].toBool());
  ASSERT_EQ(a->close(1), VXT_OK);
  ASSERT_EQ(a->close(2), VXT_OK);  // the owner's last client ends the laughter too
  played = sounds(2);
  QJsonObject second = played[1].toObject();
  EXPECT_EQ(second["samplesPerSecond"].toInt(), 22050);
  EXPECT_EQ(second["bitsPerSample"].toInt(), 16);
  EXPECT_EQ(second["bytes"].toInt(), 4408);  // whole frames: the file's last half frame is not played
}

// The five sounds load before the event thread can dispatch a button: one pressed as
// soon as the device is open plays, however long the loading took.
TEST_F(ButtonsTest, ASoundButtonPressedAtStartUpPlays) {
  const char* const values[] = {"soundApplause", "soundShriek", "soundLaughter", "soundBoo", "soundExplosion"};
  for (const char* value : values) {
    auto big = writeWav(std::string(value) + ".wav", 8000, 1, 8, 48u * 1024 * 1024);  // slow to read
    setProductValue(value, platform::RegistryValue::string(big.string()));
  }
  // The press comes from a second thread, so it can go out while open is still busy loading the
  // sounds.
  std::thread presser([&] {
    if (waitForState([](const QJsonObject& s) { return s["hidReaders"].toInt() >= 1; })) press("applause");
  });
  ASSERT_EQ(a->open(VXT_FULL_EVENT_MESSAGE).result, VXT_OK);
  presser.join();
  // This test opens a single client, so its index is 1.
  EXPECT_EQ(a->wait(1), (std::vector<Note>{button(1, VXT_FULL_EVENT_MESSAGE, 30)}));
  // 48 MiB at 8000 bytes a second would play for about 105 minutes. Closing the last client ends
  // the sound, and sounds() counts ended ones only.
  ASSERT_EQ(a->close(1), VXT_OK);
  QJsonObject played = sounds(1)[0].toObject();
  EXPECT_EQ(played["samplesPerSecond"].toInt(), 8000);
  EXPECT_GT(played["bytes"].toInt(), 0);
}

// The shriek's file does not exist, so the applause is heard instead, known by its rate of 11025
// and its 1100 bytes. The note still names the shriek, 31.
TEST_F(ButtonsTest, ShriekWithoutItsFilePlaysSlotZero) {
  auto applause = writeWav("applause.wav", 11025, 1, 8, 1100);
  setProductValue("soundApplause", platform::RegistryValue::string(applause.string()));
  setProductValue("soundShriek", platform::RegistryValue::string((root() / "missing.wav").string()));
  ASSERT_NO_FATAL_FAILURE(openClients());
  press("shriek");
  EXPECT_EQ(a->wait(1), (std::vector<Note>{button(2, VXT_FULL_EVENT_MESSAGE, 31)}));
  ASSERT_EQ(a->close(1), VXT_OK);
  ASSERT_EQ(a->close(2), VXT_OK);
  QJsonObject played = sounds(1)[0].toObject();
  EXPECT_EQ(played["samplesPerSecond"].toInt(), 11025);
  EXPECT_EQ(played["bytes"].toInt(), 1100);
}

// A release is posted as the number of the held button plus one: 12 and 13 for A, 14 and 15 for B.
// The "alt" forms must give the same numbers.
TEST_F(ButtonsTest, HoldButtonsPostPressAndRelease) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  struct Case {
    std::vector<std::string> hold, release;
    long pressed;
  };
  for (const Case& k : {Case{{"hold", "A"}, {"release"}, 12}, Case{{"hold", "B", "alt"}, {"release", "alt"}, 14},
                        Case{{"hold", "A", "alt"}, {"release"}, 12}}) {
    // The letter and the number of words tell the cases apart: "A2", "B3", "A3".
    SCOPED_TRACE(k.hold[1] + std::to_string(k.hold.size()));
    ASSERT_EQ(console(k.hold), 0);
    EXPECT_EQ(b->wait(1), (std::vector<Note>{button(3, 0x600, k.pressed)}));
    ASSERT_EQ(console(k.release), 0);
    EXPECT_EQ(b->wait(1), (std::vector<Note>{button(3, 0x600, k.pressed + 1)}));
  }
  // With no button held, a release posts nothing.
  ASSERT_EQ(console({"release"}), 0);
  EXPECT_EQ(b->collect(500ms), std::vector<Note>{});
}

// With the shortcuts off, the button is still posted but no key is pressed. With them on, both
// happen.
TEST_F(ButtonsTest, ShortcutKeysFollowTheSwitch) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  ASSERT_EQ(a->set("keyboard-shortcuts", 1, 0), VXT_OK);
  press("ctrl-shift-s");
  EXPECT_EQ(lastOf(b->wait(2)), button(3, 0x600, 4));
  EXPECT_TRUE(keystrokes().isEmpty());

  ASSERT_EQ(a->set("keyboard-shortcuts", 1, 1), VXT_OK);
  press("ctrl-shift-s");
  press("ctrl-b");
  EXPECT_EQ(lastOf(b->wait(3)), button(3, 0x600, 23));
  std::vector<std::string> keys;
  QJsonArray recorded;
  // Ctrl+Shift+S gives 6 key events and Ctrl+B gives 4, so the wait is for 10.
  EXPECT_TRUE(waitForState([&](const QJsonObject& s) {
    recorded = s["keystrokes"].toArray();
    return recorded.size() >= 10;
  }));
  for (const auto& k : recorded)
    keys.push_back(k.toObject()["key"].toString().toStdString() + (k.toObject()["down"].toBool() ? "v" : "^"));
  // Keys are let go in the reverse order of pressing: 0x11 is Ctrl, 0x10 Shift, 0x53 S and 0x42 B.
  EXPECT_EQ(keys, (std::vector<std::string>{"0x11v", "0x10v", "0x53v", "0x53^", "0x10^", "0x11^", "0x11v", "0x42v",
                                            "0x42^", "0x11^"}));
}

// Each client gets one note for the removal and one for the arrival: two in a, one in b. A second
// note would mean that a process had told the other's clients too.
TEST_F(ButtonsTest, UnplugAndPlugTellEachProcessItsOwnClients) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  ASSERT_EQ(console({"unplug"}), 0);
  std::vector<Note> inA = a->wait(2), inB = b->wait(1);
  EXPECT_EQ(codes(inA), (std::vector<uint32_t>{VXT_NOTIFY_DEVICE_REMOVED, VXT_NOTIFY_DEVICE_REMOVED}));
  EXPECT_EQ(inB, (std::vector<Note>{{3, 0x600, VXT_NOTIFY_DEVICE_REMOVED, 0}}));
  EXPECT_EQ(a->get("karaoke").first, VXT_E_NOT_READY);

  // Taken before the plug command, so the time measured includes the whole delay and a slow
  // machine cannot make it too short.
  auto plugged = std::chrono::steady_clock::now();
  ASSERT_EQ(console({"plug"}), 0);
  inB = b->wait(1);
  EXPECT_GE(std::chrono::steady_clock::now() - plugged, 250ms);  // the settling delay
  EXPECT_EQ(inB, (std::vector<Note>{{3, 0x600, VXT_NOTIFY_DEVICE_READY, 0}}));
  EXPECT_EQ(codes(a->wait(2)), (std::vector<uint32_t>{VXT_NOTIFY_DEVICE_READY, VXT_NOTIFY_DEVICE_READY}));
  EXPECT_EQ(a->collect(300ms), std::vector<Note>{});
  EXPECT_EQ(b->collect(300ms), std::vector<Note>{});
  // The device has to be opened a second time before a press can be read.
  ASSERT_TRUE(waitForDeviceOpened(2));
  press("magic-1");
  EXPECT_EQ(lastOf(b->wait(5)), button(3, 0x600, 19));
}

// Plugs the console in and pulls it out again at once, before the arrival has settled.
TEST_F(ButtonsTest, UnplugDuringTheSettlingDelayCancelsTheArrival) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  ASSERT_EQ(console({"unplug"}), 0);
  EXPECT_EQ(b->wait(1), (std::vector<Note>{{3, 0x600, VXT_NOTIFY_DEVICE_REMOVED, 0}}));
  ASSERT_EQ(console({"plug"}), 0);
  ASSERT_EQ(console({"unplug"}), 0);
  // Whether or not the short arrival was seen, the console ends up absent for every client.
  std::vector<Note> late = b->collect(1500ms);
  // No note at all is right if the arrival was cancelled in time; if it was announced, a removal
  // must be the last word.
  EXPECT_TRUE(late.empty() || lastOf(late).code == VXT_NOTIFY_DEVICE_REMOVED) << describe(late);
  EXPECT_EQ(b->get("karaoke").first, VXT_E_NOT_READY);
  EXPECT_EQ(a->get("karaoke").first, VXT_E_NOT_READY);
  // The next arrival is a whole one again.
  ASSERT_EQ(console({"plug"}), 0);
  EXPECT_EQ(b->wait(1), (std::vector<Note>{{3, 0x600, VXT_NOTIFY_DEVICE_READY, 0}}));
  // Waits for a reader and not for a number of openings, because the short arrival may or may not
  // have opened the device.
  ASSERT_TRUE(waitForState([](const QJsonObject& s) { return s["hidReaders"].toInt() == 1; }));
  press("mask-left-voice");
  EXPECT_EQ(lastOf(b->wait(2)), button(3, 0x600, 8));
}

// Three processes take part. The one that owns the device ends, then the next owner closes its
// client, and after each change the buttons must reach the clients that are left.
TEST_F(ButtonsTest, ButtonsKeepWorkingWhenTheOwnerEnds) {
  ASSERT_NO_FATAL_FAILURE(openClients());
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).index, 4u);
  ASSERT_EQ(a->close(1), VXT_OK);
  ASSERT_EQ(a->close(2), VXT_OK);
  EXPECT_TRUE(a->exit());
  // The presses wait until the new owner has opened the device.
  ASSERT_TRUE(waitForDeviceOpened(2));
  press("pitch-down");
  const std::vector<uint32_t> expected{VXT_NOTIFY_KARAOKE_EFFECT, VXT_NOTIFY_PITCH_SHIFT, VXT_NOTIFY_PITCH_SHIFT_VALUE,
                                       VXT_NOTIFY_BUTTON};
  EXPECT_EQ(codes(b->wait(4)), expected);
  EXPECT_EQ(codes(c.wait(4)), expected);
  // The pitch started at 0, so a single step down shows that just one process carried out the
  // button.
  EXPECT_EQ(item(state(), 16, 2), -1);
  // The new owner closes in turn: the last process takes the device.
  ASSERT_EQ(b->close(3), VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(3));
  press("pitch-down");
  // The effects are on since the first press, so this one gives two notes, the new pitch and the
  // button.
  EXPECT_EQ(lastOf(c.wait(2)), button(4, kPanelMessage, 9));
}

}  // namespace
}  // namespace vxt::test
