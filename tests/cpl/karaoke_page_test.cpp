// The karaoke page of the real main window on the virtual console, with vxtctl as the
// other program: what a click, a drag, a console button and another program do.
#include <gtest/gtest.h>

#include <algorithm>

#include "cpl/objects/ControlIds.h"
#include "cpl/support/PanelFixture.h"

namespace vxt::test {
namespace {

using cpl::CMainDlg;
using std::chrono::milliseconds;

class KaraokePageTest : public PanelFixture {
 protected:
  int Value(int32_t id) { return control<skin::CPXButtonBase>(id).GetValue(); }
  std::string Text(int32_t id) { return control<skin::CPXStatic>(id).Text(); }
  // Waits until the console's effect processor holds `value` at (group, index).
  bool DeviceHolds(int group, int index, int32_t value) {
    return waitForState(
        [&](const QJsonObject& s) { return (group == 3 ? gain(s, index) : item(s, group, index)) == value; });
  }
};

TEST_F(KaraokePageTest, EachSwitchReachesTheConsoleAndTheOtherProgram) {
  CMainDlg& dlg = StartPanel();
  ASSERT_TRUE(dlg.Present());
  StartWatcher();
  struct Case {
    int32_t id;
    const char* notification;
    int group;  // 3: the gain table
    int index;
    int32_t device;
  };
  for (Case c : {Case{cpl::kKaraokeCheck, "karaoke", 16, 0, 1}, Case{cpl::kMicEffectCheck, "mic-effect", 24, 0, 1},
                 Case{cpl::kPitchShiftCheck, "pitch-shift", 16, 1, 1},
                 Case{cpl::kAttenuationCheck, "voice-attenuation", 16, 3, 1},
                 Case{cpl::kMaskLeftVoiceCheck, "mask-left-voice", 3, 0, -40 * 65536},
                 Case{cpl::kMagicVoiceRadio, "mic-effect-type", 24, 1, 1},
                 Case{cpl::kEchoRadio, "mic-effect-type", 24, 1, 0}, Case{cpl::kChildVoice, "magic-voice", 24, 4, 2},
                 Case{cpl::kMaleVoice, "magic-voice", 24, 4, 3}, Case{cpl::kStandardVoice, "magic-voice", 24, 4, 0}}) {
    SCOPED_TRACE(c.id);
    const auto before = WatchedUntil("", 0);
    const int seen = static_cast<int>(std::count(before.begin(), before.end(), c.notification));
    Click(&control<QWidget>(c.id));
    EXPECT_TRUE(DeviceHolds(c.group, c.index, c.device));
    const auto lines = WatchedUntil(c.notification, seen + 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.notification), seen + 1);
  }
  // The radio pair and the magic-voice row each show one choice.
  EXPECT_EQ(Value(cpl::kMagicVoiceRadio), 0);
  EXPECT_EQ(Value(cpl::kEchoRadio), 1);
  for (int32_t id = cpl::kStandardVoice; id <= cpl::kChildVoice; ++id)
    EXPECT_EQ(Value(id), id == cpl::kStandardVoice ? 1 : 0) << id;
  // A second click turns a switch off again.
  Click(&control<QWidget>(cpl::kKaraokeCheck));
  EXPECT_TRUE(DeviceHolds(16, 0, 0));
  EXPECT_EQ(Value(cpl::kKaraokeCheck), 0);
}

TEST_F(KaraokePageTest, EffectsThatCannotBeReadAreShownUnavailableWithTheReason) {
  // As with a console whose effect processor has no driver: no setting can be read.
  ASSERT_EQ(console({"refuse", "read", "16", "all"}), 0);
  CMainDlg& dlg = StartPanel(false, false);
  ASSERT_TRUE(dlg.Present());
  EXPECT_FALSE(dlg.EffectsAvailable());
  for (int32_t id : {cpl::kKaraokeCheck, cpl::kMagicVoiceRadio, cpl::kStandardVoice, cpl::kEchoSlider})
    EXPECT_FALSE(control<QWidget>(id).isEnabled()) << id;
  EXPECT_TRUE(control<QWidget>(cpl::kRecordingVolume).isEnabled());  // the mixer works
  ASSERT_TRUE(dlg.Tooltip());
  EXPECT_TRUE(dlg.TooltipActive());
  EXPECT_EQ(dlg.Tooltip()->Text(), "Voice effects unavailable: no driver for the console's effect processor");

  // Readable again at the next arrival: the effects come back and the tip goes.
  ASSERT_EQ(console({"refuse", "clear"}), 0);
  ASSERT_EQ(console({"unplug"}), 0);
  ASSERT_TRUE(WaitFor([&] { return !dlg.Present(); }));
  ASSERT_EQ(console({"plug"}), 0);
  ASSERT_TRUE(WaitFor([&] { return dlg.Present() && dlg.EffectsAvailable(); }));
  EXPECT_TRUE(control<QWidget>(cpl::kKaraokeCheck).isEnabled());
  EXPECT_FALSE(dlg.TooltipActive());
}

TEST_F(KaraokePageTest, DraggingTheEchoSliderSendsEveryValueAndTheEnd) {
  StartPanel();
  StartWatcher();
  auto& slider = control<skin::CPXSlider>(cpl::kEchoSlider);
  const int y = slider.height() / 2, w = slider.width();
  std::vector<int> values;
  Drag(&slider, QPoint(0, y),
       {QPoint(w / 4, y), QPoint(w / 4, y), QPoint(w / 2, y), QPoint(w / 2 + 1, y), QPoint(w, y)},
       [&] { values.push_back(slider.GetValue()); });
  ASSERT_EQ(values.front(), -12);
  EXPECT_EQ(values.back(), 12);
  // Every new value while dragging, then the last one once more at the end.
  const int changes = static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
  EXPECT_GE(changes, 3);
  EXPECT_EQ(Text(cpl::kEchoText), "12");
  EXPECT_TRUE(DeviceHolds(24, 3, 12 * 65536));
  // A change by another program marks the end of what the drag sent.
  ASSERT_EQ(vxtctl({"set", "karaoke", "1"}), 0);
  const auto lines = WatchedUntil("karaoke");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "echo-reverb"), changes + 1);
  int32_t echo = 0;
  VXT_GetEchoReverbValue(&echo);
  EXPECT_EQ(echo, 12);
}

TEST_F(KaraokePageTest, ThePageFollowsTheConsoleButtons) {
  StartPanel();
  press("echo-up");
  press("echo-up");
  press("magic-3");
  press("pitch-up");
  ASSERT_TRUE(WaitFor(
      [&] { return Text(cpl::kEchoText) == "2" && Value(cpl::kFemaleVoice) == 1 && Text(cpl::kPitchText) == "1"; }));
  EXPECT_EQ(control<skin::CPXSlider>(cpl::kEchoSlider).GetValue(), 2);
  EXPECT_EQ(control<skin::CPXSlider>(cpl::kPitchSlider).GetValue(), 1);
  EXPECT_EQ(Value(cpl::kKaraokeCheck), 1);  // the buttons switch the effects on
  EXPECT_EQ(Value(cpl::kMicEffectCheck), 1);
  EXPECT_EQ(Value(cpl::kPitchShiftCheck), 1);
  EXPECT_EQ(Value(cpl::kMagicVoiceRadio), 1);  // magic voice chosen
  EXPECT_EQ(Value(cpl::kEchoRadio), 0);
  for (int32_t id = cpl::kStandardVoice; id <= cpl::kChildVoice; ++id)
    EXPECT_EQ(Value(id), id == cpl::kFemaleVoice ? 1 : 0) << id;
}

TEST_F(KaraokePageTest, ThePageFollowsAnotherProgram) {
  StartPanel();
  ASSERT_EQ(vxtctl({"set", "voice-attenuation-value", "60"}), 0);
  ASSERT_EQ(vxtctl({"set", "mask-left-voice", "1"}), 0);
  ASSERT_EQ(vxtctl({"set", "pitch-shift-value", "-3"}), 0);
  ASSERT_TRUE(WaitFor([&] {
    return Text(cpl::kAttenuationText) == "60 %" && Value(cpl::kMaskLeftVoiceCheck) == 1 &&
           Text(cpl::kPitchText) == "-3";
  }));
  EXPECT_EQ(control<skin::CPXSlider>(cpl::kAttenuationSlider).GetValue(), 60);
  EXPECT_EQ(control<skin::CPXSlider>(cpl::kPitchSlider).GetValue(), -3);
}

}  // namespace
}  // namespace vxt::test
