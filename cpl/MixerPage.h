#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mixer/ConsoleMixer.h"

namespace vxt {
class CPXButton;
class CPXCheckBox;
class CPXComboBox;
class CPXSlider;
class PxWindow;
}  // namespace vxt

namespace vxt::cpl {

// The controls of the console's mixer on the main window. Pair n is volume slider
// 40020 + n with balance slider 40030 + n.
struct MixerControls {
  static constexpr int kPairs = 6;
  static constexpr int kMutes = 5;
  std::array<CPXSlider*, kPairs> volume{};
  std::array<CPXSlider*, kPairs> balance{};
  std::array<CPXButton*, kMutes> mute{};   // 40010 master, 40011 to 40014 the lines
  CPXCheckBox* recordingSwitch = nullptr;  // 40045
  CPXComboBox* source = nullptr;           // 40130
};

// What the page shows of the mixer, refilled by every refresh.
struct MixerValues {
  static constexpr uint16_t kDefaultLevel = 0xC000;
  std::array<uint16_t, 2> recording{kDefaultLevel, kDefaultLevel};  // of the selected source
  std::array<uint16_t, 2> master{kDefaultLevel, kDefaultLevel};
  std::array<std::array<uint16_t, 2>, 5> playback{};
  std::array<std::array<uint16_t, 2>, 3> recordingSource{};
  uint32_t selection = 0;
  uint8_t masterMute = 0;
  std::array<uint8_t, 5> playbackMute{};
  uint8_t recordingSwitch = 0;

  MixerValues();
};

// The mixer page: the console's mixer device, the mapping of its lines onto the
// controls, the writes of the user's input and the refresh on the mixer's change
// notifications. Writes of its own are not echoed back into the controls: the first
// change notification after a volume write, or the end of the drag, is ignored.
class MixerPage {
 public:
  explicit MixerPage(ConsoleMixer& mixer) : mixer_(mixer) {}

  void SetControls(const MixerControls& controls) { controls_ = controls; }
  // The console's mixer, its change notifications delivered to `notify`.
  void Open(MixerNotify notify);
  void Close();

  // Re-reads the mixer (when the console is present) and shows it; notifies nothing.
  void Refresh(bool present);
  // WM_PX_SLIDER_TRACK from `slider`: true when it is one of the mixer's sliders.
  bool OnSliderTrack(const PxWindow* slider);
  // A click on a mute button, the recording switch or a choice in the source list:
  // true when `id` is one of them.
  bool OnCommand(int32_t id, uint32_t code);
  // 0x3D0 and 0x3D1.
  void OnMixerChange(bool present);
  // WM_PX_SLIDER_CHANGED from any slider: the drag has ended.
  void OnSliderChanged() { ignoreMixerChange_ = 0; }

  const MixerValues& Values() const { return values_; }
  bool IgnoringMixerChange() const { return ignoreMixerChange_ != 0; }

 private:
  void ReadMixer();
  void ShowValues();
  void WritePair(int pair);
  std::array<uint16_t, 2> PairChannels(int pair) const;

  ConsoleMixer& mixer_;
  MixerControls controls_;
  MixerValues values_;
  uint8_t ignoreMixerChange_ = 0;
};

}  // namespace vxt::cpl
