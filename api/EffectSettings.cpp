#include "api/EffectSettings.h"

#include <functional>

#include "api/ApiProcess.h"
#include "api/Notifications.h"
#include "product/ProductRegistry.h"

namespace vxt::api {

using product::readProductDword;
using product::writeProductDword;

namespace {

// isOpen comes first, so the block is not looked at in a process that is not open. The flags are
// read without the mutex, through loadFlag.
VXTRESULT checkReady(ApiProcess& p) {
  if (!p.isOpen()) return VXT_E_NOT_OPEN;
  if (loadFlag(p.block().present) == 0 || loadFlag(p.block().ready) == 0) return VXT_E_NOT_READY;
  return VXT_OK;
}

// An on/off value: any nonzero one is on, and every client reads back 1.
int32_t asSwitch(int32_t on) { return on != 0 ? 1 : 0; }

// A client of this process: another process's index, whoever guesses or inherits it,
// is no client here. Read without the shared mutex, as the order of the checks wants the
// device written before the block is locked: this process's slots change only under its
// gate, which the caller holds.
bool isOwnClient(ApiProcess& p, uint32_t index) {
  return index >= 1 && index <= kClientSlots && isClientOf(p.block(), static_cast<int>(index) - 1, p.serial());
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
  if (!isOwnClient(p, index)) return VXT_E_INVALIDARG;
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

// The setters whose device write is the setting's own: range check, write, store.
VXTRESULT setSetting(const EffectSetting& s, uint32_t index, int32_t value) {
  if (isSwitch(s))
    value = asSwitch(value);
  else if (!inRange(s, value))
    return VXT_E_INVALIDARG;
  return runSetter(
      index, s.notifyCode, [&](ApiProcess& p) { return deviceResult(writeSetting(p.driver(), s, value)); },
      [&](SharedState& b) { storeSetting(b, s, value); });
}

// The microphone items carry the wish AND the karaoke effect: the block's value of `flag`
// (the other one of the two) is read under the mutex.
VXTRESULT applyMicEffectFrom(ApiProcess& p, const EffectSetting& flag) {
  BlockLock lock(p);
  if (!lock.held()) return VXT_E_TIMEOUT;
  return deviceResult(writeSetting(p.driver(), kMicEffect, loadSetting(p.block(), flag)));
}

// Reads one single-item setting into the block; false when the read failed and counts.
bool refreshItem(DriverControl& d, SharedState& b, const EffectSetting& s) {
  uint32_t word = 0;
  if (!d.readItem(s.group, s.item, word)) return !s.refreshNeedsRead;
  if (std::optional<int32_t> value = fromDevice(s, word)) storeSetting(b, s, *value);
  return true;
}

// With the karaoke effect on, the device holds the wish (and its other items get it again);
// with it off, the registry does.
bool refreshMicEffect(DriverControl& d, SharedState& b) {
  if (b.karaokeEffect != 1) {
    b.micEffect = readProductDword(kMicEffect.registryName).value_or(0);
    return true;
  }
  uint32_t word = 0;
  if (!d.readItem(kMicEffect.group, kMicEffect.item, word)) return false;
  b.micEffect = *fromDevice(kMicEffect, word);
  if (b.micEffect == 0) return true;
  for (uint32_t item : kMicEffectItems)
    if (item != kMicEffect.item) d.writeItem(kMicEffect.group, item, b.micEffect);
  return true;
}

bool refreshMaskLeftVoice(DriverControl& d, SharedState& b) {
  int32_t left = 0, right = 0;
  if (!d.readGainElement(kLeftGain, left) || !d.readGainElement(kRightGain, right)) return false;
  b.maskLeftVoice = readsAsMasked(left) ? 1 : 0;
  return true;
}

}  // namespace

VXTRESULT getSetting(const EffectSetting& setting, int32_t* out) {
  ApiProcess& p = ApiProcess::instance();
  if (!out) return VXT_E_INVALIDARG;
  GateHold use(p.gate, false);
  if (VXTRESULT r = checkReady(p); r != VXT_OK) return r;
  BlockLock lock(p);
  if (!lock.held()) return VXT_E_TIMEOUT;
  *out = loadSetting(p.block(), setting);
  return VXT_OK;
}

VXTRESULT getKeyboardShortcutEnabled(int32_t* out) {
  int32_t off = 0;
  VXTRESULT r = getSetting(kKeyboardShortcutsOff, out ? &off : nullptr);
  if (r == VXT_OK) *out = 1 - off;
  return r;
}

VXTRESULT enableKaraokeEffect(uint32_t index, int32_t on) {
  on = asSwitch(on);
  return runSetter(
      index, kKaraokeEffect.notifyCode,
      [&](ApiProcess& p) {
        if (!writeSetting(p.driver(), kKaraokeEffect, on)) return VXT_E_DEVICE;
        // The microphone items follow the stored wish; their own result does not count.
        if (toDevice(kKaraokeEffect, on) == 0) {
          writeSetting(p.driver(), kMicEffect, 0);
          return VXT_OK;
        }
        VXTRESULT r = applyMicEffectFrom(p, kMicEffect);
        return r == VXT_E_TIMEOUT ? r : VXT_OK;
      },
      [&](SharedState& b) { storeSetting(b, kKaraokeEffect, on); });
}

VXTRESULT enableMicEffect(uint32_t index, int32_t on) {
  on = asSwitch(on);
  return runSetter(
      index, kMicEffect.notifyCode,
      [&](ApiProcess& p) {
        if (toDevice(kMicEffect, on) == 0) return deviceResult(writeSetting(p.driver(), kMicEffect, 0));
        return applyMicEffectFrom(p, kKaraokeEffect);
      },
      [&](SharedState& b) {
        storeSetting(b, kMicEffect, on);
        writeProductDword(kMicEffect.registryName, static_cast<uint32_t>(on));
      });
}

VXTRESULT setMicEffectType(uint32_t index, int32_t type) { return setSetting(kMicEffectType, index, type); }
VXTRESULT setEchoReverbValue(uint32_t index, int32_t value) { return setSetting(kEchoReverb, index, value); }
VXTRESULT setMagicVoiceType(uint32_t index, int32_t type) { return setSetting(kMagicVoiceType, index, type); }
VXTRESULT enablePitchShift(uint32_t index, int32_t on) { return setSetting(kPitchShift, index, on); }
VXTRESULT setPitchShiftValue(uint32_t index, int32_t value) { return setSetting(kPitchShiftValue, index, value); }
VXTRESULT enableVoiceAttenuation(uint32_t index, int32_t on) { return setSetting(kVoiceAttenuation, index, on); }
VXTRESULT setVoiceAttenuationValue(uint32_t index, int32_t value) {
  return setSetting(kVoiceAttenuationValue, index, value);
}
VXTRESULT enableMaskLeftVoice(uint32_t index, int32_t on) { return setSetting(kMaskLeftVoice, index, on); }

VXTRESULT enableKeyboardShortcut(uint32_t index, int32_t on) {
  return runSetter(
      index, kKeyboardShortcutsOff.notifyCode, [](ApiProcess&) { return VXT_OK; },
      [&](SharedState& b) { storeSetting(b, kKeyboardShortcutsOff, on == 0 ? 1 : 0); });
}

VXTRESULT refreshSettings() {
  ApiProcess& p = ApiProcess::instance();
  BlockLock lock(p);
  if (!lock.held()) return VXT_E_TIMEOUT;
  SharedState& b = p.block();
  if (loadFlag(b.present) == 0 || loadFlag(b.ready) == 1) return VXT_OK;
  DriverControl& d = p.driver();
  bool ok = true;
  for (auto s = kEffectSettings.rbegin(); s != kEffectSettings.rend(); ++s)
    if (isSingleItem(*s)) ok &= refreshItem(d, b, *s);
  ok &= refreshMicEffect(d, b);
  ok &= refreshMaskLeftVoice(d, b);
  if (ok) storeFlag(b.ready, 1);
  return ok ? VXT_OK : VXT_E_FAIL;
}

}  // namespace vxt::api
