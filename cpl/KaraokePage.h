#pragma once

#include <array>
#include <cstdint>

#include "vxtapi.h"

namespace vxt::skin {
class CPXButton;
class CPXCheckBox;
class CPXRadioButton;
class CPXSlider;
class CPXStatic;
}  // namespace vxt::skin

namespace vxt::cpl {

// The controls of the console's effects on the karaoke page.
struct KaraokeControls {
  static constexpr int kMagicVoices = VXT_MAGIC_VOICE_MAX - VXT_MAGIC_VOICE_NONE + 1;
  skin::CPXCheckBox* karaoke = nullptr;
  skin::CPXCheckBox* micEffect = nullptr;
  skin::CPXCheckBox* pitchShift = nullptr;
  skin::CPXCheckBox* attenuation = nullptr;
  skin::CPXCheckBox* maskLeftVoice = nullptr;
  skin::CPXRadioButton* magicVoiceType = nullptr;           // effect type 1
  skin::CPXRadioButton* echoType = nullptr;                 // effect type 0
  std::array<skin::CPXButton*, kMagicVoices> magicVoice{};  // types 0 to 4
  skin::CPXSlider* echoSlider = nullptr;
  skin::CPXSlider* pitchSlider = nullptr;
  skin::CPXSlider* attenuationSlider = nullptr;
  skin::CPXStatic* echoText = nullptr;
  skin::CPXStatic* pitchText = nullptr;
  skin::CPXStatic* attenuationText = nullptr;
};

// The karaoke page: the console's effect settings as the device API reports them, and
// the user's changes written through its setters under the panel's client index.
class KaraokePage {
 public:
  // Takes the controls' callbacks: a click writes its setting, a drag its amount.
  void SetControls(const KaraokeControls& controls);
  void SetClientIndex(uint32_t index) { clientIndex_ = index; }

  // Reads every setting (all 0 without the console) and shows it; sends nothing. False
  // when the console is there but its effect settings cannot be read.
  bool Refresh(bool present);

 private:
  void ConnectFlags();
  void ConnectEffectType();
  void ConnectMagicVoices();
  void ConnectAmounts();
  void SelectMagicVoice(int type);

  KaraokeControls controls_;
  uint32_t clientIndex_ = 0;
};

}  // namespace vxt::cpl
