#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vxt::api {

inline constexpr int kClientSlots = 64;

// The block every client process maps. Its layout is fixed: processes built
// separately share it, so every offset is checked below.
struct SharedState {
  uint32_t ready;
  uint32_t present;
  uint32_t karaokeEffect;
  uint32_t micEffect;
  uint32_t micEffectType;
  int32_t echoReverb;
  uint32_t magicVoiceType;
  uint32_t pitchShift;
  int32_t pitchShiftValue;
  uint32_t voiceAttenuation;
  uint32_t voiceAttenuationValue;
  uint32_t maskLeftVoice;
  uint32_t keyboardShortcutsOff;
  uint32_t reserved[2];
  uint32_t clientWindow[kClientSlots];
  uint32_t clientEventWindow[kClientSlots];
  uint32_t clientMessage[kClientSlots];
  uint32_t processSerialCounter;
  uint32_t ownerSerial;
  uint32_t clientProcessSerial[kClientSlots];
};

static_assert(offsetof(SharedState, ready) == 0);
static_assert(offsetof(SharedState, present) == 4);
static_assert(offsetof(SharedState, karaokeEffect) == 8);
static_assert(offsetof(SharedState, micEffect) == 12);
static_assert(offsetof(SharedState, micEffectType) == 16);
static_assert(offsetof(SharedState, echoReverb) == 20);
static_assert(offsetof(SharedState, magicVoiceType) == 24);
static_assert(offsetof(SharedState, pitchShift) == 28);
static_assert(offsetof(SharedState, pitchShiftValue) == 32);
static_assert(offsetof(SharedState, voiceAttenuation) == 36);
static_assert(offsetof(SharedState, voiceAttenuationValue) == 40);
static_assert(offsetof(SharedState, maskLeftVoice) == 44);
static_assert(offsetof(SharedState, keyboardShortcutsOff) == 48);
static_assert(offsetof(SharedState, reserved) == 52);
static_assert(offsetof(SharedState, clientWindow) == 60);
static_assert(offsetof(SharedState, clientEventWindow) == 316);
static_assert(offsetof(SharedState, clientMessage) == 572);
static_assert(offsetof(SharedState, processSerialCounter) == 828);
static_assert(offsetof(SharedState, ownerSerial) == 832);
static_assert(offsetof(SharedState, clientProcessSerial) == 836);
static_assert(sizeof(SharedState) == 1092);

// `ready` and `present` are also read and written without the shared mutex (an event
// thread marks the console gone at once, a getter checks for it first), and `ownerSerial`
// is read without it (ApiProcess::isOwner): as atomics.
inline uint32_t loadFlag(const uint32_t& flag) {
  return std::atomic_ref(const_cast<uint32_t&>(flag)).load(std::memory_order_relaxed);
}
inline void storeFlag(uint32_t& flag, uint32_t value) { std::atomic_ref(flag).store(value, std::memory_order_relaxed); }

// Whether the slot holds a client that the process of `serial` registered. An index is
// valid only in its own process: another one that guesses or inherits it is refused. Read
// as atomics: a process asks of its own slots without the mutex too.
inline bool isClientOf(const SharedState& b, int slot, uint32_t serial) {
  return serial != 0 && loadFlag(b.clientWindow[slot]) != 0 && loadFlag(b.clientProcessSerial[slot]) == serial;
}

// Names of the block and of its mutex inside the user's runtime folder.
inline constexpr const char* kSectionName = "{6A1F0C2E-4B7D-4E21-9C3A-5D8E7F102B44}";
inline constexpr const char* kMutexName = "{6A1F0C2F-4B7D-4E21-9C3A-5D8E7F102B44}";

}  // namespace vxt::api
