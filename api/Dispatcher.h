#pragma once
#include <cstdint>
#include <initializer_list>

#include "api/Notifications.h"
#include "api/SharedState.h"

namespace vxt::api {

class ApiProcess;

inline constexpr int kEventReset35 = 35;
inline constexpr uint32_t kResetWithEventCode = 0x11088000;

// Carries out the console's button actions in the device-owning process, with the shared
// mutex held for the whole action, and tells the clients once it is released.
class Dispatcher {
 public:
  explicit Dispatcher(ApiProcess& process) : process_(process) {}

  void onInputReport(uint32_t code);

 private:
  void carryOut(int action);
  void broadcast(uint32_t code, int action);
  bool filteredAsDoublePress(uint32_t code);
  void postHoldRelease(bool& pending, int action);

  // Building blocks of the actions; each notifies every client of what it changed.
  void notify(uint32_t code);
  void ensureKaraokeOn();
  void ensureSwitchOn(uint32_t SharedState::*field, uint32_t item, uint32_t notifyCode);
  void ensureMicEffectOn(bool rememberWish);
  void setMicEffectType(uint32_t type);
  void stepEchoReverb(int32_t step);
  void stepVoiceAttenuation(int32_t step);
  void stepPitchShift(int32_t step);
  void resetPitchShift();
  void resetVoiceEffects();
  void selectMagicVoice(uint32_t type);
  void toggleMaskLeftVoice();
  void keystroke(std::initializer_list<uint16_t> keys);

  ApiProcess& process_;
  ClientPosts posts_;  // of the action under way
  uint32_t lastBroadcastCode_ = 0xFFFFFFFFu;
  uint32_t lastBroadcastTime_ = 0;
  bool holdAPending_ = false;
  bool holdBPending_ = false;
};

}  // namespace vxt::api
