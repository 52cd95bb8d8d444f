// The mixer page: the mappings between a line's channels and its slider pair, and the
// real window on the virtual console's mixer, read back through a mixer of the test's own.
#include <gtest/gtest.h>

#include <tuple>

#include <QTest>

#include "cpl/MixerMapping.h"
#include "cpl/objects/ControlIds.h"
#include "cpl/support/PanelFixture.h"
#include "mixer/SystemMixerBackend.h"
#include "skin/controls/ComboList.h"

namespace vxt::test {
namespace {

using cpl::ChannelPair;
using cpl::CMainDlg;
using std::chrono::milliseconds;

TEST(MixerMappingTest, ChannelsGiveTheLouderSideAndTheBalance) {
  struct Case {
    ChannelPair channels;
    uint16_t volume, balance;
  };
  for (Case c : {Case{{40000, 20000}, 40000, 16385}, Case{{20000, 40000}, 40000, 49151},
                 Case{{30000, 30000}, 30000, 32768}, Case{{0, 0}, 0, 32768}, Case{{65535, 0}, 65535, 1},
                 Case{{0, 65535}, 65535, 65534}, Case{{65535, 65535}, 65535, 32768}}) {
    SCOPED_TRACE(std::to_string(c.channels.left) + "/" + std::to_string(c.channels.right));
    EXPECT_EQ(cpl::VolumeOf(c.channels), c.volume);
    EXPECT_EQ(cpl::BalanceOf(c.channels), c.balance);
  }
}

TEST(MixerMappingTest, BalanceAndVolumeGiveTheChannels) {
  struct Case {
    uint16_t balance, volume;
    ChannelPair channels;
  };
  for (Case c : {Case{32768, 65535, {65535, 65535}}, Case{32768, 20000, {20000, 20000}},
                 Case{32767, 65535, {65535, 65533}}, Case{0, 50000, {50000, 0}}, Case{65535, 50000, {0, 50000}},
                 Case{16385, 40000, {40000, 20001}}, Case{32768, 0, {0, 0}}}) {
    SCOPED_TRACE(std::to_string(c.balance) + " " + std::to_string(c.volume));
    EXPECT_EQ(cpl::ChannelsOf(c.balance, c.volume), c.channels);
  }
}

class MixerPageTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    // The backend finds the virtual console through the environment the fixture set.
    mixer_ = std::make_unique<mixer::ConsoleMixer>(mixer::makeSystemMixerBackend(),
                                                   mixer::ConsoleMixer::Client::ControlPanel);
    ASSERT_TRUE(mixer_->Open(nullptr, "Velmora Voxtrel", 5, 3));
  }
  ChannelPair Master() {
    uint32_t l = 0, r = 0, c = 0, d = 0;
    EXPECT_TRUE(mixer_->GetMasterVolume(l, r, c, d));
    return {static_cast<uint16_t>(l), static_cast<uint16_t>(r)};
  }
  int SliderValue(int32_t id) { return control<skin::CPXSlider>(id).GetValue(); }

  // Another program's view of the same mixer device.
  std::unique_ptr<mixer::ConsoleMixer> mixer_;
};

TEST_F(MixerPageTest, AChangeMadeElsewhereRefreshesThePage) {
  StartPanel();
  EXPECT_EQ(SliderValue(cpl::kMasterVolume), 49152);
  EXPECT_EQ(SliderValue(cpl::kMasterBalance), 32768);
  ASSERT_TRUE(mixer_->SetMasterVolume(40000, 20000, 0, 0));
  ASSERT_TRUE(
      WaitFor([&] { return SliderValue(cpl::kMasterVolume) == 40000 && SliderValue(cpl::kMasterBalance) == 16385; }));

  ASSERT_EQ(console({"mixer", "wave", "30000", "midi-mute", "1", "record-select", "2"}), 0);
  ASSERT_TRUE(WaitFor([&] {
    return SliderValue(cpl::kWaveVolume) == 30000 && control<skin::CPXButton>(cpl::kMidiMute).GetValue() == 1 &&
           control<skin::CPXComboBox>(cpl::kSourceBox).GetSelection() == 2;
  }));
  EXPECT_EQ(SliderValue(cpl::kWaveBalance), 32768);
}

TEST_F(MixerPageTest, ItsOwnWriteIsNotReadBackButTheNextChangeIs) {
  CMainDlg& dlg = StartPanel();
  auto& balance = control<skin::CPXSlider>(cpl::kMasterBalance);
  bool checked = false;
  // Pressed at the far left: the master line goes all to the left channel.
  Drag(&balance, QPoint(0, balance.height() / 2), {QPoint(1, balance.height() / 2)}, [&] {
    if (checked) return;
    checked = true;
    EXPECT_TRUE(WaitFor([&] { return Master() == ChannelPair{49152, 0}; }));
    Pump(milliseconds(100));
    EXPECT_FALSE(dlg.Mixer().IgnoringMixerChange());  // the notification came and was passed over
    EXPECT_EQ(dlg.Mixer().Values().master, (std::array<uint16_t, 2>{49152, 49152}));
  });
  ASSERT_TRUE(mixer_->SetMasterVolume(1000, 3000, 0, 0));
  ASSERT_TRUE(WaitFor([&] { return SliderValue(cpl::kMasterVolume) == 3000; }));
  EXPECT_EQ(dlg.Mixer().Values().master, (std::array<uint16_t, 2>{1000, 3000}));
}

TEST_F(MixerPageTest, TheSlidersAndButtonsWriteTheMixer) {
  StartPanel();
  // Full volume at the centre gives both channels the full volume.
  auto& volume = control<skin::CPXSlider>(cpl::kMasterVolume);
  Drag(&volume, QPoint(volume.width() / 2, 0), {});
  EXPECT_EQ(volume.GetValue(), 65535);
  EXPECT_TRUE(WaitFor([&] { return Master() == ChannelPair{65535, 65535}; }));
  auto& balance = control<skin::CPXSlider>(cpl::kMasterBalance);
  Drag(&balance, QPoint(balance.width() - 1, balance.height() / 2),
       {QPoint(2 * balance.width(), balance.height() / 2)});
  EXPECT_TRUE(WaitFor([&] { return Master() == ChannelPair{0, 65535}; }));
  // Read back after the drag, all right is the largest balance the mapping gives.
  EXPECT_TRUE(WaitFor([&] { return balance.GetValue() == 65534; }));

  Click(&control<QWidget>(cpl::kMasterMute));
  uint32_t left = 0, right = 0;
  EXPECT_TRUE(WaitFor([&] { return mixer_->GetMasterMute(left, right) && left == 1; }));
  Click(&control<QWidget>(cpl::kTabMixer));    // the mixer page
  Click(&control<QWidget>(cpl::kLineInMute));  // the line-in mute: playback source 3
  uint32_t on = 0;
  EXPECT_TRUE(WaitFor([&] { return mixer_->GetPlaybackMute(3, on) && on == 1; }));
  ASSERT_EQ(control<skin::CPXCheckBox>(cpl::kRecordingSwitch).GetValue(), 1);
  Click(&control<QWidget>(cpl::kRecordingSwitch));  // the recording switch, on at the start
  EXPECT_TRUE(WaitFor([&] { return mixer_->GetRecordingSwitch(on) && on == 0; }));
}

TEST_F(MixerPageTest, ChoosingARecordingSourceSelectsItAndItsVolumeFollows) {
  ASSERT_TRUE(mixer_->SetRecordingVolume(0, 10000, 5000));
  StartPanel();
  auto& source = control<skin::CPXComboBox>(cpl::kSourceBox);
  EXPECT_EQ(source.GetSelection(), 1);  // the console starts on the microphone
  EXPECT_EQ(SliderValue(cpl::kRecordingVolume), 49152);
  // The user opens the list and chooses the entry above the current one.
  Click(&source);
  skin::CPXComboList* list = source.List();
  ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(source.GetSelection(), 0);
  uint32_t selection = 9;
  EXPECT_TRUE(WaitFor([&] { return mixer_->GetRecordingSelection(selection) && selection == 0; }));
  ASSERT_TRUE(WaitFor([&] { return SliderValue(cpl::kRecordingVolume) == 10000; }));
  EXPECT_EQ(SliderValue(cpl::kRecordingBalance), cpl::BalanceOf({10000, 5000}));
}

TEST_F(MixerPageTest, EachLineOfTheMixerPageWritesItsOwnSource) {
  StartPanel();
  Click(&control<QWidget>(cpl::kTabMixer));
  // The balances of wave, microphone, line in and MIDI (source 2 is not shown).
  const uint32_t sources[] = {0, 1, 3, 4};
  for (int pair = 0; pair < 4; ++pair) {
    SCOPED_TRACE(pair);
    auto& balance = control<skin::CPXSlider>(cpl::kWaveBalance + pair);
    Drag(&balance, QPoint(0, balance.height() / 2), {QPoint(-balance.width(), balance.height() / 2)});
    uint32_t left = 0, right = 0;
    EXPECT_TRUE(
        WaitFor([&] { return mixer_->GetPlaybackVolume(sources[pair], left, right) && left == 49152 && right == 0; }));
  }
  uint32_t left = 0, right = 0;
  ASSERT_TRUE(mixer_->GetPlaybackVolume(2, left, right));
  EXPECT_EQ(right, 49152u);
}

// Pulled out, the console holds nothing new: the greyed controls keep what it held last,
// and show none of the defaults it never had.
TEST_F(MixerPageTest, PulledOutThePageKeepsWhatTheConsoleLastHeld) {
  StartPanel();
  ASSERT_TRUE(mixer_->SetMasterVolume(1000, 3000, 0, 0));
  ASSERT_TRUE(mixer_->SetPlaybackMute(0, 1));
  ASSERT_TRUE(mixer_->SetRecordingSwitch(1));
  ASSERT_TRUE(mixer_->SetRecordingSelection(1));
  const auto shown = [&] {
    return std::tuple(SliderValue(cpl::kMasterVolume), SliderValue(cpl::kMasterBalance),
                      control<skin::CPXButton>(cpl::kWaveMute).GetValue(),
                      control<skin::CPXCheckBox>(cpl::kRecordingSwitch).GetValue(),
                      control<skin::CPXComboBox>(cpl::kSourceBox).GetSelection());
  };
  ASSERT_TRUE(WaitFor([&] {
    return SliderValue(cpl::kMasterVolume) == 3000 && control<skin::CPXButton>(cpl::kWaveMute).GetValue() == 1 &&
           control<skin::CPXCheckBox>(cpl::kRecordingSwitch).GetValue() == 1 &&
           control<skin::CPXComboBox>(cpl::kSourceBox).GetSelection() == 1;
  }));
  const auto held = shown();
  ASSERT_EQ(console({"unplug"}), 0);
  ASSERT_TRUE(WaitFor([&] { return !window(cpl::kMasterVolume)->isEnabled(); }));
  Pump(std::chrono::milliseconds(100));
  EXPECT_EQ(shown(), held);
}

}  // namespace
}  // namespace vxt::test
