#include "api/Dispatcher.h"

#include <algorithm>

#include "api/ApiProcess.h"
#include "api/EffectSettings.h"
#include "api/Notifications.h"
#include "api/ProcessServices.h"
#include "api/ProductRegistry.h"
#include "api/ReportProtocol.h"
#include "platform/core/MonotonicClock.h"

namespace vxt::api {

namespace {

using D = DriverControl;

constexpr uint32_t kResetCode = 0x06088000;
constexpr uint32_t kResetCodeAlt = 0x00098000;
constexpr uint32_t kDoublePressWindowMs = 2000;
constexpr int kFirstSoundAction = 30;
constexpr int kHoldAPressed = 12, kHoldAReleased = 13, kHoldBPressed = 14, kHoldBReleased = 15;

constexpr uint16_t kVkShift = 0x10, kVkControl = 0x11;

bool isResetCode(uint32_t code) { return code == kResetCode || code == kResetCodeAlt; }

}  // namespace

void Dispatcher::onInputReport(uint32_t code) {
  {
    BlockLock lock(process_);
    if (!lock.held()) return;  // the report is dropped
    if (code == kResetWithEventCode) {
      SharedState& b = process_.block();
      for (int slot = 0; slot < kClientSlots; ++slot) {
        if (b.clientWindow[slot] != 0 && b.clientMessage[slot] == VXT_FULL_EVENT_MESSAGE)
          posts_.add(b.clientWindow[slot], b.clientMessage[slot], VXT_NOTIFY_BUTTON, kEventReset35);
      }
    }
    if (std::optional<int> action = lookupAction(code)) {
      carryOut(*action);
      if (!filteredAsDoublePress(code)) broadcast(code, *action);
    }
  }
  posts_.send();
  if (code == kHoldReleaseCode || code == kHoldReleaseCodeAlt) {
    postHoldRelease(holdAPending_, kHoldAReleased);
    postHoldRelease(holdBPending_, kHoldBReleased);
  }
}

bool Dispatcher::filteredAsDoublePress(uint32_t code) {
  // The clock wraps every 49.7 days; the distance, not the sum, stays right across it.
  if (isResetCode(code) && isResetCode(lastBroadcastCode_) &&
      platform::monotonicMilliseconds32() - lastBroadcastTime_ < kDoublePressWindowMs) {
    lastBroadcastCode_ = 0xFFFFFFFFu;
    return true;
  }
  return false;
}

void Dispatcher::broadcast(uint32_t code, int action) {
  SharedState& b = process_.block();
  for (int slot = 0; slot < kClientSlots; ++slot) {
    if (b.clientWindow[slot] == 0) continue;
    if (action >= kFirstSoundAction && b.clientMessage[slot] != VXT_FULL_EVENT_MESSAGE) continue;
    lastBroadcastCode_ = code;
    lastBroadcastTime_ = platform::monotonicMilliseconds32();
    posts_.add(b.clientWindow[slot], b.clientMessage[slot], VXT_NOTIFY_BUTTON, action);
    if (action == kHoldAPressed) holdAPending_ = true;
    if (action == kHoldBPressed) holdBPending_ = true;
  }
}

void Dispatcher::postHoldRelease(bool& pending, int action) {
  if (!pending) return;
  pending = false;
  {
    BlockLock lock(process_);
    if (lock.held()) notifyClients(process_.block(), posts_, VXT_NOTIFY_BUTTON, action);
  }
  posts_.send();
}

void Dispatcher::carryOut(int action) {
  switch (action) {
    case 0:
      stepEchoReverb(-1);
      break;
    case 1:
      stepEchoReverb(+1);
      break;
    case 2:
      stepVoiceAttenuation(-5);
      break;
    case 3:
      stepVoiceAttenuation(+5);
      break;
    case 4:
      keystroke({kVkControl, kVkShift, 'S'});
      break;
    case 5:
      keystroke({kVkControl, kVkShift, 'G'});
      break;
    case 6:
      keystroke({kVkControl, kVkShift, 'N'});
      break;
    case 7:
      togglePlaybackMute(process_);
      break;
    case 8:
      toggleMaskLeftVoice();
      break;
    case 9:
      stepPitchShift(-1);
      break;
    case 10:
      stepPitchShift(+1);
      break;
    case 11:
      resetPitchShift();
      break;
    case 16:
      keystroke({kVkControl, kVkShift, 'D'});
      break;
    case 17:
      keystroke({kVkControl, kVkShift, 'U'});
      break;
    case 18:
      resetVoiceEffects();
      break;
    case 19:
    case 20:
    case 21:
    case 22:
      selectMagicVoice(static_cast<uint32_t>(action - 18));
      break;
    case 23:
      keystroke({kVkControl, 'B'});
      break;
    case 24:
      keystroke({kVkControl, 'C'});
      break;
    case 25:
      keystroke({kVkControl, 'F'});
      break;
    case 26:
      keystroke({kVkControl, kVkShift, 'B'});
      break;
    case 27:
      keystroke({kVkControl, kVkShift, 'F'});
      break;
    case 28:
      keystroke({kVkControl, 'P'});
      break;
    case 29:
      keystroke({kVkControl, 'S'});
      break;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
      playSound(process_, action - 30);
      break;
    default:
      break;  // 12 and 14: the broadcast is all
  }
}

void Dispatcher::notify(uint32_t code) { notifyClients(process_.block(), posts_, code); }

void Dispatcher::ensureKaraokeOn() { ensureSwitchOn(&SharedState::karaokeEffect, 0, VXT_NOTIFY_KARAOKE_EFFECT); }

void Dispatcher::ensureSwitchOn(uint32_t SharedState::*field, uint32_t item, uint32_t notifyCode) {
  SharedState& b = process_.block();
  if (b.*field != 0) return;
  b.*field = 1;
  process_.driver().writeItem(D::kGroupEffects, item, 1);
  notify(notifyCode);
}

void Dispatcher::ensureMicEffectOn(bool rememberWish) {
  SharedState& b = process_.block();
  if (b.micEffect != 0) return;
  b.micEffect = 1;
  if (rememberWish) writeProductDword("dwEnableMicEffect", 1);
  process_.driver().applyMicEffect(1);
  notify(VXT_NOTIFY_MIC_EFFECT);
}

void Dispatcher::setMicEffectType(uint32_t type) {
  SharedState& b = process_.block();
  if (b.micEffectType == type) return;
  b.micEffectType = type;
  process_.driver().writeItem(D::kGroupMic, 1, type);
  notify(VXT_NOTIFY_MIC_EFFECT_TYPE);
}

void Dispatcher::stepEchoReverb(int32_t step) {
  SharedState& b = process_.block();
  ensureKaraokeOn();
  ensureMicEffectOn(true);
  setMicEffectType(0);
  if ((step < 0 && b.echoReverb > -12) || (step > 0 && b.echoReverb < 12)) {
    b.echoReverb = std::clamp(b.echoReverb + step, -12, 12);
    process_.driver().writeItem(D::kGroupMic, 3, static_cast<uint32_t>(intToFixed(b.echoReverb)));
    notify(VXT_NOTIFY_ECHO_REVERB);
  }
  selectRecordingSource(process_, 1);
}

void Dispatcher::stepVoiceAttenuation(int32_t step) {
  SharedState& b = process_.block();
  ensureKaraokeOn();
  ensureSwitchOn(&SharedState::voiceAttenuation, 3, VXT_NOTIFY_VOICE_ATTENUATION);
  int32_t value = static_cast<int32_t>(b.voiceAttenuationValue);
  if ((step < 0 && value > 0) || (step > 0 && value < 100)) {
    b.voiceAttenuationValue = static_cast<uint32_t>(std::clamp(value + step, 0, 100));
    process_.driver().writeItem(D::kGroupEffects, 4, b.voiceAttenuationValue);
    notify(VXT_NOTIFY_VOICE_ATTENUATION_VALUE);
  }
}

void Dispatcher::stepPitchShift(int32_t step) {
  SharedState& b = process_.block();
  ensureKaraokeOn();
  ensureSwitchOn(&SharedState::pitchShift, 1, VXT_NOTIFY_PITCH_SHIFT);
  if ((step < 0 && b.pitchShiftValue > -4) || (step > 0 && b.pitchShiftValue < 4)) {
    b.pitchShiftValue = std::clamp(b.pitchShiftValue + step, -4, 4);
    process_.driver().writeItem(D::kGroupEffects, 2, static_cast<uint32_t>(b.pitchShiftValue));
    notify(VXT_NOTIFY_PITCH_SHIFT_VALUE);
  }
}

void Dispatcher::resetPitchShift() {
  SharedState& b = process_.block();
  ensureKaraokeOn();
  if (b.pitchShift == 1) {
    b.pitchShift = 0;
    process_.driver().writeItem(D::kGroupEffects, 1, 0);
    notify(VXT_NOTIFY_PITCH_SHIFT);
  }
  if (b.pitchShiftValue != 0) {
    b.pitchShiftValue = 0;
    process_.driver().writeItem(D::kGroupEffects, 2, 0);
    notify(VXT_NOTIFY_PITCH_SHIFT_VALUE);
  }
}

void Dispatcher::resetVoiceEffects() {
  SharedState& b = process_.block();
  DriverControl& d = process_.driver();
  if (b.maskLeftVoice) {
    b.maskLeftVoice = 0;
    d.setGainElement(0, 0);
    d.setGainElement(1, 0);
    notify(VXT_NOTIFY_MASK_LEFT_VOICE);
  }
  if (b.pitchShift) {
    b.pitchShift = 0;
    d.writeItem(D::kGroupEffects, 1, 0);
    notify(VXT_NOTIFY_PITCH_SHIFT);
  }
  if (b.voiceAttenuation) {
    b.voiceAttenuation = 0;
    d.writeItem(D::kGroupEffects, 3, 0);
    notify(VXT_NOTIFY_VOICE_ATTENUATION);
  }
  if (b.micEffect) {
    b.micEffect = 0;
    d.applyMicEffect(0);
    notify(VXT_NOTIFY_MIC_EFFECT);
  }
  setMicEffectType(1);
  if (b.magicVoiceType != 0) {
    b.magicVoiceType = 0;
    d.writeItem(D::kGroupMic, 4, 0);
    notify(VXT_NOTIFY_VOICE_TYPE);
  }
  selectRecordingSource(process_, 2);
}

void Dispatcher::selectMagicVoice(uint32_t type) {
  SharedState& b = process_.block();
  ensureKaraokeOn();
  ensureMicEffectOn(false);
  setMicEffectType(1);
  if (b.magicVoiceType != type) {
    b.magicVoiceType = type;
    process_.driver().writeItem(D::kGroupMic, 4, magicVoiceToDevice(type));
    notify(VXT_NOTIFY_VOICE_TYPE);
  }
  selectRecordingSource(process_, 1);
}

void Dispatcher::toggleMaskLeftVoice() {
  SharedState& b = process_.block();
  b.maskLeftVoice = b.maskLeftVoice ? 0 : 1;
  process_.driver().setGainElement(0, b.maskLeftVoice ? -40 : 0);
  process_.driver().setGainElement(1, 0);
  notify(VXT_NOTIFY_MASK_LEFT_VOICE);
}

void Dispatcher::keystroke(std::initializer_list<uint16_t> keys) {
  if (process_.block().keyboardShortcutsOff != 0) return;
  sendKeystroke(process_, keys);
}

}  // namespace vxt::api
