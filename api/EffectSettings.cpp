#include "api/EffectSettings.h"

#include <functional>

#include "api/ApiProcess.h"
#include "api/Notifications.h"
#include "product/ProductRegistry.h"

namespace vxt::api {

using product::readProductDword;
using product::writeProductDword;

namespace {

constexpr const char* kMicEffectValue = "dwEnableMicEffect";
constexpr int32_t kMaskedGain = -40;
constexpr int32_t kMaskThreshold = -35;

using D = DriverControl;

uint32_t lowByte(int32_t on) { return static_cast<uint32_t>(on) & 0xFF; }

VXTRESULT checkReady(ApiProcess& p) {
  if (!p.isOpen()) return VXT_E_NOT_OPEN;
  if (loadFlag(p.block().present) == 0 || loadFlag(p.block().ready) == 0) return VXT_E_NOT_READY;
  return VXT_OK;
}

bool isRegistered(ApiProcess& p, uint32_t index) {
  return index >= 1 && index <= kClientSlots && p.block().clientWindow[index - 1] != 0;
}

// The common course of every setter after its range check: device first, then
// the block, then every other client (posted after the mutex is released).
// storeLocked runs with the mutex held.
// writeDevice answers VXT_OK, VXT_E_DEVICE or VXT_E_TIMEOUT.
VXTRESULT runSetter(uint32_t index, uint32_t notifyCode, const std::function<VXTRESULT(ApiProcess&)>& writeDevice,
                    const std::function<void(SharedState&)>& storeLocked) {
  ApiProcess& p = ApiProcess::instance();
  GateHold use(p.gate, false);
  if (VXTRESULT r = checkReady(p); r != VXT_OK) return r;
  if (!isRegistered(p, index)) return VXT_E_INVALIDARG;
  if (VXTRESULT r = writeDevice(p); r != VXT_OK) return r;
  {
    BlockLock lock(p);
    if (!lock.held()) return VXT_E_TIMEOUT;
    storeLocked(p.block());
  }
  ClientPosts posts;
  {
    BlockLock lock(p);
    if (!lock.held()) return VXT_OK;
    notifyClients(p.block(), posts, notifyCode, 0, index);
  }
  posts.send();
  return VXT_OK;
}

VXTRESULT deviceResult(bool written) { return written ? VXT_OK : VXT_E_DEVICE; }

template <typename Field, typename Value>
VXTRESULT setItemSetting(uint32_t index, uint32_t notifyCode, uint32_t group, uint32_t item, uint32_t deviceValue,
                         Field SharedState::*field, Value stored) {
  return runSetter(
      index, notifyCode, [&](ApiProcess& p) { return deviceResult(p.driver().writeItem(group, item, deviceValue)); },
      [&](SharedState& b) { b.*field = static_cast<Field>(stored); });
}

bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

uint32_t magicVoiceToDevice(uint32_t apiType) {
  static constexpr uint32_t kToDevice[] = {0, 1, 3, 4, 2};
  return apiType < 5 ? kToDevice[apiType] : apiType;
}

bool magicVoiceFromDevice(uint32_t deviceCode, uint32_t& apiType) {
  static constexpr uint32_t kFromDevice[] = {0, 1, 4, 2, 3};
  if (deviceCode > 4) return false;
  apiType = kFromDevice[deviceCode];
  return true;
}

bool writeMaskLeftVoice(bool on) {
  DriverControl& d = ApiProcess::instance().driver();
  return d.setGainElement(0, on ? kMaskedGain : 0) && d.setGainElement(1, 0);
}

template <typename Field>
VXTRESULT getSettingOf(Field SharedState::*field, int32_t* out) {
  ApiProcess& p = ApiProcess::instance();
  if (!out) return VXT_E_INVALIDARG;
  GateHold use(p.gate, false);
  if (VXTRESULT r = checkReady(p); r != VXT_OK) return r;
  BlockLock lock(p);
  if (!lock.held()) return VXT_E_TIMEOUT;
  *out = static_cast<int32_t>(p.block().*field);
  return VXT_OK;
}

VXTRESULT getSetting(uint32_t SharedState::*field, int32_t* out) { return getSettingOf(field, out); }
VXTRESULT getSetting(int32_t SharedState::*field, int32_t* out) { return getSettingOf(field, out); }

VXTRESULT getKeyboardShortcutEnabled(int32_t* out) {
  int32_t off = 0;
  VXTRESULT r = getSetting(&SharedState::keyboardShortcutsOff, out ? &off : nullptr);
  if (r == VXT_OK) *out = 1 - off;
  return r;
}

VXTRESULT enableKaraokeEffect(uint32_t index, int32_t on) {
  return runSetter(
      index, VXT_NOTIFY_KARAOKE_EFFECT,
      [&](ApiProcess& p) {
        if (!p.driver().writeItem(D::kGroupEffects, 0, lowByte(on))) return VXT_E_DEVICE;
        // The microphone items follow the stored wish; their own result does not count.
        if (lowByte(on)) {
          BlockLock lock(p);
          if (!lock.held()) return VXT_E_TIMEOUT;
          p.driver().applyMicEffect(lowByte(static_cast<int32_t>(p.block().micEffect)));
        } else {
          p.driver().applyMicEffect(0);
        }
        return VXT_OK;
      },
      [&](SharedState& b) { b.karaokeEffect = static_cast<uint32_t>(on); });
}

VXTRESULT enableMicEffect(uint32_t index, int32_t on) {
  return runSetter(
      index, VXT_NOTIFY_MIC_EFFECT,
      [&](ApiProcess& p) {
        if (!lowByte(on)) return deviceResult(p.driver().applyMicEffect(0));
        BlockLock lock(p);
        if (!lock.held()) return VXT_E_TIMEOUT;
        return deviceResult(p.driver().applyMicEffect(lowByte(static_cast<int32_t>(p.block().karaokeEffect))));
      },
      [&](SharedState& b) {
        b.micEffect = static_cast<uint32_t>(on);
        writeProductDword(kMicEffectValue, static_cast<uint32_t>(on));
      });
}

VXTRESULT setMicEffectType(uint32_t index, int32_t type) {
  if (static_cast<uint32_t>(type) > 1) return VXT_E_INVALIDARG;
  return setItemSetting(index, VXT_NOTIFY_MIC_EFFECT_TYPE, D::kGroupMic, 1, static_cast<uint32_t>(type),
                        &SharedState::micEffectType, static_cast<uint32_t>(type));
}

VXTRESULT setEchoReverbValue(uint32_t index, int32_t value) {
  if (!inRange(value, -12, 12)) return VXT_E_INVALIDARG;
  return runSetter(
      index, VXT_NOTIFY_ECHO_REVERB,
      [&](ApiProcess& p) {
        return deviceResult(p.driver().writeItem(D::kGroupMic, 3, static_cast<uint32_t>(intToFixed(value))));
      },
      [&](SharedState& b) { b.echoReverb = value; });
}

VXTRESULT setMagicVoiceType(uint32_t index, int32_t type) {
  if (static_cast<uint32_t>(type) > 4) return VXT_E_INVALIDARG;
  uint32_t t = static_cast<uint32_t>(type);
  return setItemSetting(index, VXT_NOTIFY_VOICE_TYPE, D::kGroupMic, 4, magicVoiceToDevice(t),
                        &SharedState::magicVoiceType, t);
}

VXTRESULT enablePitchShift(uint32_t index, int32_t on) {
  return setItemSetting(index, VXT_NOTIFY_PITCH_SHIFT, D::kGroupEffects, 1, lowByte(on), &SharedState::pitchShift,
                        static_cast<uint32_t>(on));
}

VXTRESULT setPitchShiftValue(uint32_t index, int32_t value) {
  if (!inRange(value, -4, 4)) return VXT_E_INVALIDARG;
  return setItemSetting(index, VXT_NOTIFY_PITCH_SHIFT_VALUE, D::kGroupEffects, 2, static_cast<uint32_t>(value),
                        &SharedState::pitchShiftValue, value);
}

VXTRESULT enableVoiceAttenuation(uint32_t index, int32_t on) {
  return setItemSetting(index, VXT_NOTIFY_VOICE_ATTENUATION, D::kGroupEffects, 3, lowByte(on),
                        &SharedState::voiceAttenuation, static_cast<uint32_t>(on));
}

VXTRESULT setVoiceAttenuationValue(uint32_t index, int32_t value) {
  if (!inRange(value, 0, 100)) return VXT_E_INVALIDARG;
  return setItemSetting(index, VXT_NOTIFY_VOICE_ATTENUATION_VALUE, D::kGroupEffects, 4, static_cast<uint32_t>(value),
                        &SharedState::voiceAttenuationValue, static_cast<uint32_t>(value));
}

VXTRESULT enableMaskLeftVoice(uint32_t index, int32_t on) {
  return runSetter(
      index, VXT_NOTIFY_MASK_LEFT_VOICE, [&](ApiProcess&) { return deviceResult(writeMaskLeftVoice(on != 0)); },
      [&](SharedState& b) { b.maskLeftVoice = static_cast<uint32_t>(on); });
}

VXTRESULT enableKeyboardShortcut(uint32_t index, int32_t on) {
  return runSetter(
      index, VXT_NOTIFY_KEYBOARD_SHORTCUT, [](ApiProcess&) { return VXT_OK; },
      [&](SharedState& b) { b.keyboardShortcutsOff = on == 0 ? 1 : 0; });
}

VXTRESULT refreshSettings() {
  ApiProcess& p = ApiProcess::instance();
  BlockLock lock(p);
  if (!lock.held()) return VXT_E_TIMEOUT;
  SharedState& b = p.block();
  if (loadFlag(b.present) == 0 || loadFlag(b.ready) == 1) return VXT_OK;
  DriverControl& d = p.driver();
  bool ok = true;
  uint32_t v = 0;

  auto readInto = [&](uint32_t group, uint32_t item, uint32_t& field, uint32_t mask) {
    bool read = d.readItem(group, item, v);
    if (read) field = v & mask;
    return read;
  };
  constexpr uint32_t kWord = 0xFFFFFFFFu, kSwitch = 0xFFu;
  ok &= readInto(D::kGroupEffects, 4, b.voiceAttenuationValue, kWord);
  ok &= readInto(D::kGroupEffects, 3, b.voiceAttenuation, kSwitch);
  if (d.readItem(D::kGroupEffects, 2, v)) b.pitchShiftValue = static_cast<int32_t>(v);  // never counts as a failure
  ok &= readInto(D::kGroupEffects, 1, b.pitchShift, kSwitch);
  if (d.readItem(D::kGroupMic, 4, v)) {
    magicVoiceFromDevice(v, b.magicVoiceType);
  } else {
    ok = false;
  }
  if (d.readItem(D::kGroupMic, 3, v)) {
    b.echoReverb = fixedToInt(static_cast<int32_t>(v));
  } else {
    ok = false;
  }
  if (d.readItem(D::kGroupMic, 1, v)) {
    if (v <= 1) b.micEffectType = v;
  } else {
    ok = false;
  }
  ok &= readInto(D::kGroupEffects, 0, b.karaokeEffect, kSwitch);

  if (b.karaokeEffect == 1) {
    if (d.readItem(D::kGroupMic, 2, v)) {
      b.micEffect = v & 0xFF;
      if (b.micEffect != 0) {
        d.writeItem(D::kGroupMic, 0, b.micEffect);
        d.writeItem(D::kGroupMic, 5, b.micEffect);
      }
    } else {
      ok = false;
    }
  } else {
    b.micEffect = readProductDword(kMicEffectValue).value_or(0);
  }

  int32_t left = 0, right = 0;
  if (d.readGainElement(0, left) && d.readGainElement(1, right)) {
    b.maskLeftVoice = left < kMaskThreshold ? 1 : 0;
  } else {
    ok = false;
  }

  if (ok) storeFlag(b.ready, 1);
  return ok ? VXT_OK : VXT_E_FAIL;
}

}  // namespace vxt::api
