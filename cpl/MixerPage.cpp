/*
 * Keeps the mixer page's controls and the console's mixer in step. Refresh rebuilds the cached
 * values from the mixer and pushes them into the controls, while the callbacks installed by
 * SetControls write user changes straight to the mixer without touching that cache. Volume and
 * balance sliders work as pairs: pair 0 is the recording source, pair 1 the master, the rest
 * playback sources. A slider write arms a flag that makes OnMixerChange drop the next change
 * notification instead of refreshing.
 */
#include "cpl/MixerPage.h"

#include "cpl/MixerMapping.h"
#include "skin/controls/Button.h"
#include "skin/controls/CheckBox.h"
#include "skin/controls/ComboBox.h"
#include "skin/controls/Slider.h"

namespace vxt::cpl {
namespace {

// Playback source shown by pair 2 to 5, and by mute button 1 to 4; source 2 is read only.
constexpr std::array<uint32_t, 4> kShownSources{0, 1, 3, 4};
constexpr uint32_t kSelectableSources = 3;

// Keeps the low 16 bits, so 65535 passes unchanged but 65536 would become 0.
uint16_t Level(uint32_t value) { return static_cast<uint16_t>(value); }

}  // namespace

// Equal channels make BalanceOf return 32768, so a line that was never read shows a centred
// balance.
MixerValues::MixerValues() {
  for (auto& line : playback) line = {kDefaultLevel, kDefaultLevel};
  for (auto& line : recordingSource) line = {kDefaultLevel, kDefaultLevel};
}

// MainDlg runs this on a worker thread at start, so it must touch no control.
void MixerPage::Open(mixer::MixerNotify notify) { mixer_.Open(std::move(notify), "Velmora Voxtrel", 5, 3); }

void MixerPage::Close() { mixer_.Close(); }

void MixerPage::Refresh(bool present) {
  // Starting from defaults means an absent console, or a getter that fails in ReadMixer, shows the
  // default and not the previous reading.
  values_ = MixerValues();
  if (present) ReadMixer();
  ShowValues();
}

void MixerPage::ReadMixer() {
  uint32_t a = 0, b = 0, c = 0, d = 0;
  if (mixer_.GetMasterVolume(a, b, c, d)) values_.master = {Level(a), Level(b)};
  if (mixer_.GetMasterMute(a, b)) values_.masterMute = a != 0;
  for (uint32_t source = 0; source < values_.playback.size(); ++source) {
    if (mixer_.GetPlaybackVolume(source, a, b)) values_.playback[source] = {Level(a), Level(b)};
  }
  if (mixer_.GetRecordingSelection(a)) values_.selection = a;
  for (uint32_t source = 0; source < values_.recordingSource.size(); ++source) {
    if (mixer_.GetRecordingVolume(source, a, b)) values_.recordingSource[source] = {Level(a), Level(b)};
  }
  if (mixer_.GetRecordingSwitch(a)) values_.recordingSwitch = a != 0;
  if (mixer_.GetMasterMute(a, b)) values_.masterMute = a != 0;
  for (uint32_t source = 0; source < values_.playbackMute.size(); ++source) {
    if (mixer_.GetPlaybackMute(source, a)) values_.playbackMute[source] = a != 0;
  }
  // Needs both the selection and the source levels read above. A selection of 3 or more leaves the
  // recording pair as the reset made it.
  if (values_.selection < kSelectableSources) values_.recording = values_.recordingSource[values_.selection];
}

std::array<uint16_t, 2> MixerPage::PairChannels(int pair) const {
  if (pair == 0) return values_.recording;
  if (pair == 1) return values_.master;
  // Pair 4 takes entry 2, which is playback source 3.
  return values_.playback[kShownSources[pair - 2]];
}

void MixerPage::ShowValues() {
  if (controls_.mute[0]) controls_.mute[0]->SetValue(values_.masterMute);
  for (size_t i = 0; i < kShownSources.size(); ++i) {
    // Button 0 is the master, hence the shift by one: button 3 (i = 2) shows source 3.
    if (controls_.mute[i + 1]) controls_.mute[i + 1]->SetValue(values_.playbackMute[kShownSources[i]]);
  }
  if (controls_.recordingSwitch) controls_.recordingSwitch->SetValue(values_.recordingSwitch);
  for (int pair = 0; pair < MixerControls::kPairs; ++pair) {
    const auto [left, right] = PairChannels(pair);
    if (controls_.volume[pair]) controls_.volume[pair]->SetValue(VolumeOf({left, right}));
    if (controls_.balance[pair]) controls_.balance[pair]->SetValue(BalanceOf({left, right}));
  }
  if (controls_.source) controls_.source->SetSelection(static_cast<int>(values_.selection));
}

void MixerPage::SetControls(const MixerControls& controls) {
  controls_ = controls;
  ConnectPairs();
  ConnectSwitches();
}

// A drag writes its pair as it goes; its end also ends the wait for the echo of the writes.
void MixerPage::ConnectPairs() {
  for (int pair = 0; pair < MixerControls::kPairs; ++pair) {
    for (skin::CPXSlider* slider : {controls_.volume[pair], controls_.balance[pair]}) {
      if (!slider) continue;
      // The slider's own position is ignored because WritePair needs volume and balance together.
      slider->onTrack = [this, pair](int) { WritePair(pair); };
      slider->onTrackEnd = [this](int) { OnDragEnd(); };
    }
  }
}

void MixerPage::ConnectSwitches() {
  if (skin::CPXButton* master = controls_.mute[0]) {
    master->onClick = [this, master] {
      const uint32_t on = master->GetValue() != 0;
      // One button drives both master channels, so they get the same state.
      mixer_.SetMasterMute(on, on);
    };
  }
  for (size_t i = 0; i < kShownSources.size(); ++i) {
    skin::CPXButton* mute = controls_.mute[i + 1];
    if (mute) mute->onClick = [this, mute, i] { mixer_.SetPlaybackMute(kShownSources[i], mute->GetValue() != 0); };
  }
  if (skin::CPXCheckBox* recording = controls_.recordingSwitch) {
    recording->onClick = [this, recording] { mixer_.SetRecordingSwitch(recording->GetValue() != 0); };
  }
  if (controls_.source) {
    controls_.source->onChange = [this](int selection) {
      if (selection >= 0 && static_cast<uint32_t>(selection) < kSelectableSources) {
        mixer_.SetRecordingSelection(static_cast<uint32_t>(selection));
      }
    };
  }
}

void MixerPage::WritePair(int pair) {
  // Both sliders of the pair are read now, whichever of them moved.
  if (!controls_.volume[pair] || !controls_.balance[pair]) return;
  // With balance 49151 and volume 40000, left is 16384 * 40000 / 32767 = 20000 and right stays
  // 40000.
  const ChannelPair channels = ChannelsOf(static_cast<uint16_t>(controls_.balance[pair]->GetValue()),
                                          static_cast<uint16_t>(controls_.volume[pair]->GetValue()));
  if (pair == 0) {
    const int selection = controls_.source ? controls_.source->GetSelection() : -1;
    mixer_.SetRecordingVolume(static_cast<uint32_t>(selection), channels.left, channels.right);
  } else if (pair == 1) {
    mixer_.SetMasterVolume(channels.left, channels.right, 0, 0);
  } else {
    mixer_.SetPlaybackVolume(kShownSources[pair - 2], channels.left, channels.right);
  }
  // A flag, not a count: however many writes a drag makes before a notification arrives, one
  // notification is dropped.
  ignoreMixerChange_ = 1;
}

void MixerPage::OnMixerChange(bool present) {
  // Refreshing on the echo would move the sliders during a drag. At volume 0 both channels are 0,
  // so the balance read back would jump to the centre, 32768.
  if (ignoreMixerChange_) {
    ignoreMixerChange_ = 0;
    return;
  }
  Refresh(present);
}

}  // namespace vxt::cpl
