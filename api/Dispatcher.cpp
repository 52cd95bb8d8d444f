#include "api/Dispatcher.h"

#include <algorithm>

#include "api/ApiProcess.h"
#include "api/Notifications.h"
#include "api/ProcessServices.h"
#include "api/ReportProtocol.h"
#include "product/ProductRegistry.h"

namespace vxt::api {

using product::writeProductDword;

namespace {

constexpr int32_t kEchoReverbStep = 1;
constexpr int32_t kVoiceAttenuationStep = 5;
constexpr int32_t kPitchShiftStep = 1;
// The recording multiplexer's inputs the effect buttons and the reset select.
constexpr int kEffectsRecordingSource = 1;
constexpr int kResetRecordingSource = 2;

intptr_t buttonLParam(ButtonAction action) { return static_cast<intptr_t>(action); }

int32_t offsetFrom(ButtonAction first, ButtonAction action) {
  return static_cast<int32_t>(action) - static_cast<int32_t>(first);
}

}  // namespace

Dispatcher::Dispatcher(ApiProcess& process, Clock clock) : process_(process), clock_(clock) {}

void Dispatcher::onInputReport(uint32_t code) {
  {
    BlockLock lock(process_);
    if (!lock.held()) return;  // the report is dropped
    if (code == kResetWithEventCode) {
      SharedState& b = process_.block();
      for (int slot = 0; slot < kClientSlots; ++slot) {
        if (b.clientWindow[slot] != 0 && b.clientMessage[slot] == VXT_FULL_EVENT_MESSAGE)
          posts_.add(b.clientWindow[slot], b.clientMessage[slot], VXT_NOTIFY_BUTTON,
                     buttonLParam(ButtonAction::ResetProgramEffects));
      }
    }
    if (std::optional<ButtonAction> action = lookupAction(code)) {
      carryOut(*action);
      if (!doublePress_.swallows(code, clock_())) broadcast(code, *action);
    }
  }
  posts_.send();
  if (code == kHoldReleaseCode || code == kHoldReleaseCodeAlt) {
    postHoldRelease(holdAPending_, ButtonAction::HoldAReleased);
    postHoldRelease(holdBPending_, ButtonAction::HoldBReleased);
  }
}

void Dispatcher::broadcast(uint32_t code, ButtonAction action) {
  SharedState& b = process_.block();
  for (int slot = 0; slot < kClientSlots; ++slot) {
    if (b.clientWindow[slot] == 0) continue;
    if (reachesFullEventClientsOnly(action) && b.clientMessage[slot] != VXT_FULL_EVENT_MESSAGE) continue;
    doublePress_.told(code, clock_());
    posts_.add(b.clientWindow[slot], b.clientMessage[slot], VXT_NOTIFY_BUTTON, buttonLParam(action));
    if (action == ButtonAction::HoldAPressed) holdAPending_ = true;
    if (action == ButtonAction::HoldBPressed) holdBPending_ = true;
  }
}

void Dispatcher::postHoldRelease(bool& pending, ButtonAction action) {
  if (!pending) return;
  pending = false;
  {
    BlockLock lock(process_);
    if (lock.held()) notifyClients(process_.block(), posts_, VXT_NOTIFY_BUTTON, buttonLParam(action));
  }
  posts_.send();
}

void Dispatcher::carryOut(ButtonAction action) {
  using enum ButtonAction;
  switch (action) {
    case EchoReverbDown:
      stepEchoReverb(-kEchoReverbStep);
      break;
    case EchoReverbUp:
      stepEchoReverb(+kEchoReverbStep);
      break;
    case VoiceAttenuationDown:
      stepVoiceAttenuation(-kVoiceAttenuationStep);
      break;
    case VoiceAttenuationUp:
      stepVoiceAttenuation(+kVoiceAttenuationStep);
      break;
    case PlaybackMute:
      togglePlaybackMute(process_);
      break;
    case MaskLeftVoice:
      toggleMaskLeftVoice();
      break;
    case PitchDown:
      stepPitchShift(-kPitchShiftStep);
      break;
    case PitchUp:
      stepPitchShift(+kPitchShiftStep);
      break;
    case PitchReset:
      resetPitchShift();
      break;
    case ResetVoiceEffects:
      resetVoiceEffects();
      break;
    case MagicVoice1:
    case MagicVoice2:
    case MagicVoice3:
    case MagicVoice4:
      selectMagicVoice(1 + offsetFrom(MagicVoice1, action));  // magic voices 1 to 4
      break;
    case SoundApplause:
    case SoundShriek:
    case SoundLaughter:
    case SoundBoo:
    case SoundExplosion:
      playSound(process_, offsetFrom(SoundApplause, action));
      break;
    case KeyCtrlShiftS:
    case KeyCtrlShiftG:
    case KeyCtrlShiftN:
    case KeyCtrlShiftD:
    case KeyCtrlShiftU:
    case KeyCtrlB:
    case KeyCtrlC:
    case KeyCtrlF:
    case KeyCtrlShiftB:
    case KeyCtrlShiftF:
    case KeyCtrlP:
    case KeyCtrlS:
      keystroke(*chordOf(action));
      break;
    case HoldAPressed:
    case HoldBPressed:
    case HoldAReleased:
    case HoldBReleased:
    case ResetProgramEffects:
      break;  // the broadcast is all
  }
}

void Dispatcher::notify(uint32_t code) { notifyClients(process_.block(), posts_, code); }

// Failed driver writes are ignored: the block takes the value and the clients hear of it.
void Dispatcher::change(const EffectSetting& setting, int32_t value) {
  storeSetting(process_.block(), setting, value);
  writeSetting(process_.driver(), setting, value, GainWrites::All);
  notify(setting.notifyCode);
}

void Dispatcher::changeIfNot(const EffectSetting& setting, int32_t value) {
  if (loadSetting(process_.block(), setting) != value) change(setting, value);
}

void Dispatcher::ensureOn(const EffectSetting& setting) {
  if (loadSetting(process_.block(), setting) == 0) change(setting, 1);
}

void Dispatcher::ensureMicEffectOn(bool rememberWish) {
  if (loadSetting(process_.block(), kMicEffect) != 0) return;
  if (rememberWish) writeProductDword(kMicEffect.registryName, 1);
  change(kMicEffect, 1);
}

// Nothing at all when the value already sits at its limit in that direction.
void Dispatcher::step(const EffectSetting& setting, int32_t by) {
  const int32_t value = loadSetting(process_.block(), setting);
  if ((by < 0 && value > setting.low) || (by > 0 && value < setting.high))
    change(setting, std::clamp(value + by, setting.low, setting.high));
}

void Dispatcher::stepEchoReverb(int32_t by) {
  ensureOn(kKaraokeEffect);
  ensureMicEffectOn(true);
  changeIfNot(kMicEffectType, VXT_MIC_EFFECT_TYPE_ECHO_REVERB);
  step(kEchoReverb, by);
  selectRecordingSource(process_, kEffectsRecordingSource);
}

void Dispatcher::stepVoiceAttenuation(int32_t by) {
  ensureOn(kKaraokeEffect);
  ensureOn(kVoiceAttenuation);
  step(kVoiceAttenuationValue, by);
}

void Dispatcher::stepPitchShift(int32_t by) {
  ensureOn(kKaraokeEffect);
  ensureOn(kPitchShift);
  step(kPitchShiftValue, by);
}

void Dispatcher::resetPitchShift() {
  ensureOn(kKaraokeEffect);
  if (loadSetting(process_.block(), kPitchShift) == 1) change(kPitchShift, 0);
  changeIfNot(kPitchShiftValue, 0);
}

// The karaoke effect and the three amounts keep their values; the registry keeps the
// microphone effect's wish.
void Dispatcher::resetVoiceEffects() {
  changeIfNot(kMaskLeftVoice, 0);
  changeIfNot(kPitchShift, 0);
  changeIfNot(kVoiceAttenuation, 0);
  changeIfNot(kMicEffect, 0);
  changeIfNot(kMicEffectType, VXT_MIC_EFFECT_TYPE_MAGIC_VOICE);
  changeIfNot(kMagicVoiceType, VXT_MAGIC_VOICE_NONE);
  selectRecordingSource(process_, kResetRecordingSource);
}

void Dispatcher::selectMagicVoice(int32_t type) {
  ensureOn(kKaraokeEffect);
  ensureMicEffectOn(false);
  changeIfNot(kMicEffectType, VXT_MIC_EFFECT_TYPE_MAGIC_VOICE);
  changeIfNot(kMagicVoiceType, type);
  selectRecordingSource(process_, kEffectsRecordingSource);
}

void Dispatcher::toggleMaskLeftVoice() {
  change(kMaskLeftVoice, loadSetting(process_.block(), kMaskLeftVoice) == 0 ? 1 : 0);
}

void Dispatcher::keystroke(const Chord& chord) {
  if (process_.block().keyboardShortcutsOff != 0) return;
  sendKeystroke(process_, chord.pressed());
}

}  // namespace vxt::api
