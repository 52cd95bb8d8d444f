#pragma once
#include <cstdint>

#include "vxtapi.h"

// The console's settings as vxtctl names them, with the public getters and setters.
struct Setting {
  const char* name;
  VXTRESULT (*get)(int32_t*);
  VXTRESULT (*set)(uint32_t, int32_t);
  int32_t min, max;
};

const Setting* findSetting(const char* name);
const Setting* allSettings(int* count);
// "karaoke-effect", "button 12 (hold A pressed)", ...
const char* notificationName(uintptr_t code);
const char* actionName(intptr_t action);
