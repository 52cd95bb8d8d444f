#pragma once

#include <array>
#include <cstdint>

#include "mixer/ConsoleMixer.h"

namespace vxt::skin {
class CPXButton;
class CPXCheckBox;
class CPXComboBox;
class CPXSlider;
}  // namespace vxt::skin

namespace vxt::cpl {

// The controls of the console's mixer on the main window. Pair 0 is the selected
// recording source, pair 1 the master, pairs 2 to 5 playback sources 0, 1, 3 and 4.
struct MixerControls {
  static constexpr int kPairs = 6;
  static constexpr int kMutes = 5;
  std::array<skin::CPXSlider*, kPairs> volume{};
  std::array<skin::CPXSlider*, kPairs> balance{};
  std::array<skin::CPXButton*, kMutes> mute{};  // the master, then the lines of pairs 2 to 5
  skin::CPXCheckBox* recordingSwitch = nullptr;
  skin::CPXComboBox* source = nullptr;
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
  explicit MixerPage(mixer::ConsoleMixer& mixer) : mixer_(mixer) {}

  // Takes the controls' callbacks: a drag writes its pair, a click its switch, a choice
  // the recording source.
  void SetControls(const MixerControls& controls);
  // The console's mixer, its change notifications delivered to `notify`.
  void Open(mixer::MixerNotify notify);
  void Close();

  // Re-reads the mixer (when the console is present) and shows it; notifies nothing.
  void Refresh(bool present);
  // 0x3D0 and 0x3D1.
  void OnMixerChange(bool present);
  // The end of a drag of any slider.
  void OnDragEnd() { ignoreMixerChange_ = 0; }

  const MixerValues& Values() const { return values_; }
  bool IgnoringMixerChange() const { return ignoreMixerChange_ != 0; }

 private:
  void ReadMixer();
  void ShowValues();
  void ConnectPairs();
  void ConnectSwitches();
  void WritePair(int pair);
  std::array<uint16_t, 2> PairChannels(int pair) const;

  mixer::ConsoleMixer& mixer_;
  MixerControls controls_;
  MixerValues values_;
  uint8_t ignoreMixerChange_ = 0;
};

}  // namespace vxt::cpl
