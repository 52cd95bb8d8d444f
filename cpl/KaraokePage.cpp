#include "cpl/KaraokePage.h"

#include <optional>
#include <string>

#include "skin/controls/Button.h"
#include "skin/controls/CheckBox.h"
#include "skin/controls/RadioButton.h"
#include "skin/controls/Slider.h"
#include "skin/controls/Static.h"
#include "vxtapi.h"

namespace vxt::cpl {
namespace {

struct EffectSettings {
  int32_t karaoke = 0, micEffect = 0, micEffectType = 0, echo = 0, magicVoice = 0;
  int32_t pitchShift = 0, pitchValue = 0, attenuation = 0, attenuationValue = 0, maskLeftVoice = 0;
};

// In the device API's order; a failed read leaves 0. Nothing when the settings cannot
// be read at all (the console's effect processor has no driver).
std::optional<EffectSettings> ReadSettings() {
  EffectSettings s;
  if (VXT_IsKaraokeEffectEnabled(&s.karaoke) == VXT_E_NOT_READY) return std::nullopt;
  VXT_IsMicEffectEnabled(&s.micEffect);
  VXT_GetMicEffectType(&s.micEffectType);
  VXT_GetEchoReverbValue(&s.echo);
  VXT_GetMagicVoiceType(&s.magicVoice);
  VXT_IsPitchShiftEnabled(&s.pitchShift);
  VXT_GetPitchShiftValue(&s.pitchValue);
  VXT_IsVoiceAttenuationEnabled(&s.attenuation);
  VXT_GetVoiceAttenuationValue(&s.attenuationValue);
  VXT_IsMaskLeftVoiceEnabled(&s.maskLeftVoice);
  return s;
}

void ShowFlag(CPXCheckBox* box, int32_t on) {
  if (box) box->SetValue(on != 0);
}

std::string Number(int32_t value) { return std::to_string(value); }
std::string Percent(int32_t value) { return std::to_string(value) + " %"; }

void ShowAmount(CPXSlider* slider, CPXStatic* text, int32_t value, std::string (*format)(int32_t)) {
  if (text) text->SetText(format(value));
  if (slider) slider->SetValue(value);
}

}  // namespace

bool KaraokePage::Refresh(bool present) {
  const std::optional<EffectSettings> read = present ? ReadSettings() : EffectSettings{};
  const EffectSettings s = read.value_or(EffectSettings{});
  ShowFlag(controls_.karaoke, s.karaoke);
  ShowFlag(controls_.micEffect, s.micEffect);
  ShowFlag(controls_.pitchShift, s.pitchShift);
  ShowFlag(controls_.attenuation, s.attenuation);
  ShowFlag(controls_.maskLeftVoice, s.maskLeftVoice);
  ShowAmount(controls_.echoSlider, controls_.echoText, s.echo, Number);
  ShowAmount(controls_.pitchSlider, controls_.pitchText, s.pitchValue, Number);
  ShowAmount(controls_.attenuationSlider, controls_.attenuationText, s.attenuationValue, Percent);
  // Any type but 0 counts as the magic voice.
  if (controls_.magicVoiceType && controls_.echoType) {
    controls_.magicVoiceType->SetValue(s.micEffectType != VXT_MIC_EFFECT_TYPE_ECHO_REVERB);
    controls_.echoType->SetValue(s.micEffectType == VXT_MIC_EFFECT_TYPE_ECHO_REVERB);
  }
  if (s.magicVoice >= 0 && s.magicVoice < KaraokeControls::kMagicVoices) SelectMagicVoice(s.magicVoice);
  return read.has_value();
}

void KaraokePage::SelectMagicVoice(int type) {
  for (int n = 0; n < KaraokeControls::kMagicVoices; ++n) {
    if (controls_.magicVoice[n]) controls_.magicVoice[n]->SetValue(n == type);
  }
}

bool KaraokePage::OnCommand(int32_t id) {
  const auto value = [](CPXCheckBox* box) { return box ? box->GetValue() : 0; };
  switch (id) {
    case 40040:
      VXT_EnableKaraokeEffect(clientIndex_, value(controls_.karaoke));
      return true;
    case 40041:
      VXT_EnableMicEffect(clientIndex_, value(controls_.micEffect));
      return true;
    case 40042:
      VXT_EnablePitchShift(clientIndex_, value(controls_.pitchShift));
      return true;
    case 40043:
      VXT_EnableVoiceAttenuation(clientIndex_, value(controls_.attenuation));
      return true;
    case 40044:
      VXT_EnableMaskLeftVoice(clientIndex_, value(controls_.maskLeftVoice));
      return true;
    case 40050:
      VXT_SetMicEffectType(clientIndex_, VXT_MIC_EFFECT_TYPE_MAGIC_VOICE);
      return true;
    case 40051:
      VXT_SetMicEffectType(clientIndex_, VXT_MIC_EFFECT_TYPE_ECHO_REVERB);
      return true;
    default:
      break;
  }
  const int type = id - 40060;
  if (type < 0 || type >= KaraokeControls::kMagicVoices) return false;
  SelectMagicVoice(type);
  VXT_SetMagicVoiceType(clientIndex_, type);
  return true;
}

bool KaraokePage::OnSliderTrack(const PxWindow* slider) {
  if (!slider) return false;
  if (slider == controls_.echoSlider) {
    const int value = controls_.echoSlider->GetValue();
    VXT_SetEchoReverbValue(clientIndex_, value);
    if (controls_.echoText) controls_.echoText->SetText(Number(value));
  } else if (slider == controls_.pitchSlider) {
    const int value = controls_.pitchSlider->GetValue();
    VXT_SetPitchShiftValue(clientIndex_, value);
    if (controls_.pitchText) controls_.pitchText->SetText(Number(value));
  } else if (slider == controls_.attenuationSlider) {
    const int value = controls_.attenuationSlider->GetValue();
    VXT_SetVoiceAttenuationValue(clientIndex_, value);
    if (controls_.attenuationText) controls_.attenuationText->SetText(Percent(value));
  } else {
    return false;
  }
  return true;
}

}  // namespace vxt::cpl
