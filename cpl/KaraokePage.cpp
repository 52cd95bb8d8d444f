/*
 * Shows the device API's karaoke and microphone effect settings in a page's controls and sends the
 * user's changes back. SetControls() stores the controls and gives them callbacks that call the
 * API's setters with clientIndex_; Refresh() goes the other way, reading the settings as one set
 * and putting them into the controls. Null controls are passed over in both directions. The
 * callbacks hold a pointer to this page, so they must not run after it is gone.
 */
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
  // Only this first call decides whether there are settings at all; the results of the later ones
  // are not looked at.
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

void ShowFlag(skin::CPXCheckBox* box, int32_t on) {
  if (box) box->SetValue(on != 0);
}

std::string Number(int32_t value) { return std::to_string(value); }
std::string Percent(int32_t value) { return std::to_string(value) + " %"; }

void ShowAmount(skin::CPXSlider* slider, skin::CPXStatic* text, int32_t value, std::string (*format)(int32_t)) {
  if (text) text->SetText(format(value));
  if (slider) slider->SetValue(value);
}

}  // namespace

bool KaraokePage::Refresh(bool present) {
  // With `present` false the zero defaults are shown and the result is true; false means that a
  // read was tried and the settings were not ready.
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
    // Both buttons are set from the same comparison, so one is on and the other off.
    controls_.magicVoiceType->SetValue(s.micEffectType != VXT_MIC_EFFECT_TYPE_ECHO_REVERB);
    controls_.echoType->SetValue(s.micEffectType == VXT_MIC_EFFECT_TYPE_ECHO_REVERB);
  }
  // A value outside the range of voices leaves the buttons as they were.
  if (s.magicVoice >= 0 && s.magicVoice < KaraokeControls::kMagicVoices) SelectMagicVoice(s.magicVoice);
  return read.has_value();
}

void KaraokePage::SelectMagicVoice(int type) {
  // Every button is written, not just the chosen one, which clears the earlier choice: type 2
  // turns button 2 on and the others off.
  for (int n = 0; n < KaraokeControls::kMagicVoices; ++n) {
    if (controls_.magicVoice[n]) controls_.magicVoice[n]->SetValue(n == type);
  }
}

void KaraokePage::SetControls(const KaraokeControls& controls) {
  controls_ = controls;
  ConnectFlags();
  ConnectEffectType();
  ConnectMagicVoices();
  ConnectAmounts();
}

void KaraokePage::ConnectFlags() {
  const auto connect = [this](skin::CPXCheckBox* box, VXTRESULT (*setter)(uint32_t, int32_t)) {
    // The box's value and clientIndex_ are read when the click comes, not when the callback is
    // made.
    if (box) box->onClick = [this, box, setter] { setter(clientIndex_, box->GetValue()); };
  };
  connect(controls_.karaoke, VXT_EnableKaraokeEffect);
  connect(controls_.micEffect, VXT_EnableMicEffect);
  connect(controls_.pitchShift, VXT_EnablePitchShift);
  connect(controls_.attenuation, VXT_EnableVoiceAttenuation);
  connect(controls_.maskLeftVoice, VXT_EnableMaskLeftVoice);
}

void KaraokePage::ConnectEffectType() {
  if (controls_.magicVoiceType)
    controls_.magicVoiceType->onClick = [this] { VXT_SetMicEffectType(clientIndex_, VXT_MIC_EFFECT_TYPE_MAGIC_VOICE); };
  if (controls_.echoType)
    controls_.echoType->onClick = [this] { VXT_SetMicEffectType(clientIndex_, VXT_MIC_EFFECT_TYPE_ECHO_REVERB); };
}

void KaraokePage::ConnectMagicVoices() {
  for (int type = 0; type < KaraokeControls::kMagicVoices; ++type) {
    if (!controls_.magicVoice[type]) continue;
    controls_.magicVoice[type]->onClick = [this, type] {
      // The buttons change before the API is called, and stay so whatever it answers.
      SelectMagicVoice(type);
      VXT_SetMagicVoiceType(clientIndex_, type);
    };
  }
}

void KaraokePage::ConnectAmounts() {
  const auto connect = [this](skin::CPXSlider* slider, skin::CPXStatic* text, VXTRESULT (*setter)(uint32_t, int32_t),
                              std::string (*format)(int32_t)) {
    if (!slider) return;
    // Each tracked value goes to the API at once and is written in the format Refresh() uses: 40
    // reads "40 %" for the attenuation and "40" for echo and pitch.
    slider->onTrack = [this, text, setter, format](int value) {
      setter(clientIndex_, value);
      if (text) text->SetText(format(value));
    };
  };
  connect(controls_.echoSlider, controls_.echoText, VXT_SetEchoReverbValue, Number);
  connect(controls_.pitchSlider, controls_.pitchText, VXT_SetPitchShiftValue, Number);
  connect(controls_.attenuationSlider, controls_.attenuationText, VXT_SetVoiceAttenuationValue, Percent);
}

}  // namespace vxt::cpl
