#pragma once

#include <array>
#include <cstdint>

#include "vxtapi.h"

namespace vxt {
class CPXButton;
class CPXCheckBox;
class CPXRadioButton;
class CPXSlider;
class CPXStatic;
class PxWindow;
}  // namespace vxt

namespace vxt::cpl {

// The controls of the console's effects on the karaoke page.
struct KaraokeControls {
  static constexpr int kMagicVoices = VXT_MAGIC_VOICE_MAX - VXT_MAGIC_VOICE_NONE + 1;
  CPXCheckBox* karaoke = nullptr;                     // 40040
  CPXCheckBox* micEffect = nullptr;                   // 40041
  CPXCheckBox* pitchShift = nullptr;                  // 40042
  CPXCheckBox* attenuation = nullptr;                 // 40043
  CPXCheckBox* maskLeftVoice = nullptr;               // 40044
  CPXRadioButton* magicVoiceType = nullptr;           // 40050: effect type 1
  CPXRadioButton* echoType = nullptr;                 // 40051: effect type 0
  std::array<CPXButton*, kMagicVoices> magicVoice{};  // 40060 to 40064: types 0 to 4
  CPXSlider* echoSlider = nullptr;                    // 40070
  CPXSlider* pitchSlider = nullptr;                   // 40071
  CPXSlider* attenuationSlider = nullptr;             // 40072
  CPXStatic* echoText = nullptr;                      // 40102
  CPXStatic* pitchText = nullptr;                     // 40103
  CPXStatic* attenuationText = nullptr;               // 40104
};

// The karaoke page: the console's effect settings as the device API reports them, and
// the user's changes written through its setters under the panel's client index.
class KaraokePage {
 public:
  void SetControls(const KaraokeControls& controls) { controls_ = controls; }
  void SetClientIndex(uint32_t index) { clientIndex_ = index; }

  // Reads every setting (all 0 without the console) and shows it; sends nothing. False
  // when the console is there but its effect settings cannot be read.
  bool Refresh(bool present);
  // A click on one of the page's buttons: true when `id` is one of them.
  bool OnCommand(int32_t id);
  // WM_PX_SLIDER_TRACK from `slider`: true when it is an effect slider.
  bool OnSliderTrack(const PxWindow* slider);

 private:
  void SelectMagicVoice(int type);

  KaraokeControls controls_;
  uint32_t clientIndex_ = 0;
};

}  // namespace vxt::cpl
