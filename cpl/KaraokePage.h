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
}  // namespace vxt

namespace vxt::cpl {

// The controls of the console's effects on the karaoke page.
struct KaraokeControls {
  static constexpr int kMagicVoices = VXT_MAGIC_VOICE_MAX - VXT_MAGIC_VOICE_NONE + 1;
  CPXCheckBox* karaoke = nullptr;
  CPXCheckBox* micEffect = nullptr;
  CPXCheckBox* pitchShift = nullptr;
  CPXCheckBox* attenuation = nullptr;
  CPXCheckBox* maskLeftVoice = nullptr;
  CPXRadioButton* magicVoiceType = nullptr;           // effect type 1
  CPXRadioButton* echoType = nullptr;                 // effect type 0
  std::array<CPXButton*, kMagicVoices> magicVoice{};  // types 0 to 4
  CPXSlider* echoSlider = nullptr;
  CPXSlider* pitchSlider = nullptr;
  CPXSlider* attenuationSlider = nullptr;
  CPXStatic* echoText = nullptr;
  CPXStatic* pitchText = nullptr;
  CPXStatic* attenuationText = nullptr;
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
