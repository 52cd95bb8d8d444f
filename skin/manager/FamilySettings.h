#pragma once
#include <string_view>
#include <vector>

#include "skin/core/SkinScript.h"

namespace vxt::skin {

// Base of every settings record of the control families. The script keeps records as
// untyped pointers and finds them by name whatever their family, so a control asks for
// its record through FindFamilySettings, which yields null for a record of another family
// (a FONT object looked up as a slider) instead of a wrongly typed one.
struct FamilySettings {
  virtual ~FamilySettings() = default;
};

// The record in a family's slot, allocated with its defaults when the slot is null.
template <class Settings>
Settings& FamilyRecord(void*& slot) {
  if (!slot) slot = static_cast<FamilySettings*>(new Settings());
  return static_cast<Settings&>(*static_cast<FamilySettings*>(slot));
}

// The release handler of every control family.
bool ReleaseFamilySettings(void*& slot);

template <class Settings>
Settings* FindFamilySettings(const CPXSkinScript& script, std::string_view name) {
  void* slot = script.FindObjectSettings(name);
  return slot ? dynamic_cast<Settings*>(static_cast<FamilySettings*>(slot)) : nullptr;
}

// Every record of type `Settings` in the script, in order of first appearance.
template <class Settings>
std::vector<const Settings*> AllFamilySettings(const CPXSkinScript& script) {
  std::vector<const Settings*> all;
  for (const ScriptObject& object : script.Objects()) {
    if (object.settings) {
      if (const auto* record = dynamic_cast<const Settings*>(static_cast<const FamilySettings*>(object.settings))) {
        all.push_back(record);
      }
    }
  }
  return all;
}

// The C library's atoi without its undefined overflow: leading white space, a sign, the
// digits; the value wraps to 32 bits as the library's long-to-int narrowing does.
int ParseInteger(std::string_view text);

// Truncation toward zero; NaN and values outside the 32-bit range give INT_MIN, the
// processor's result for an invalid conversion.
int TruncateToInt(double value);

}  // namespace vxt::skin
