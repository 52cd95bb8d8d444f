#pragma once
#include <cstdint>

#include "api/ButtonTable.h"
#include "api/DoublePressFilter.h"
#include "api/EffectSettingTable.h"
#include "api/Notifications.h"

namespace vxt::api {

class ApiProcess;

// Carries out the console's button actions in the device-owning process, with the shared
// mutex held for the whole action, and tells the clients once it is released.
class Dispatcher {
 public:
  // Milliseconds of a 32-bit monotonic clock, for the double-press window.
  using Clock = uint32_t (*)();

  explicit Dispatcher(ApiProcess& process, Clock clock);

  void onInputReport(uint32_t code);

 private:
  void carryOut(ButtonAction action);
  void broadcast(uint32_t code, ButtonAction action);
  void postHoldRelease(bool& pending, ButtonAction action);

  // Building blocks of the actions; each notifies every client of what it changed.
  void notify(uint32_t code);
  void change(const EffectSetting& setting, int32_t value);
  void changeIfNot(const EffectSetting& setting, int32_t value);
  void ensureOn(const EffectSetting& setting);
  void ensureMicEffectOn(bool rememberWish);
  void step(const EffectSetting& setting, int32_t by);
  void stepEchoReverb(int32_t by);
  void stepVoiceAttenuation(int32_t by);
  void stepPitchShift(int32_t by);
  void resetPitchShift();
  void resetVoiceEffects();
  void selectMagicVoice(int32_t type);
  void toggleMaskLeftVoice();
  void keystroke(const Chord& chord);

  ApiProcess& process_;
  Clock clock_;
  ClientPosts posts_;  // of the action under way
  DoublePressFilter doublePress_;
  bool holdAPending_ = false;
  bool holdBPending_ = false;
};

}  // namespace vxt::api
