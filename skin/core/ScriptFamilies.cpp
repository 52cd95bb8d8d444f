#include "skin/core/ScriptFamilies.h"

#include <cstdint>

#include "skin/core/ScriptValues.h"
#include "skin/core/SkinScript.h"

namespace vxt::skin {

namespace {

// Truncated toward zero and kept in 16 bits. Values outside the 32-bit range (and NaN)
// give 0, as the processor's out-of-range conversion result 0x80000000 does in 16 bits.
std::int16_t VersionPart(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
  // The second cast keeps the low 16 bits: 70000 becomes 4464.
  return static_cast<std::int16_t>(static_cast<std::int32_t>(value));
}

}  // namespace

bool ParseScriptCommand(CPXSkinScript& script, CPXSkinLog&, const std::string& command, const std::string& argument) {
  if (command != "SCRIPTVERSION") return false;
  ScriptSettings& settings = script.Settings();
  settings.versionMajor = VersionPart(GetFieldNumber(argument, '.', 0));
  settings.versionMinor = VersionPart(GetFieldNumber(argument, '.', 1));
  settings.versionSet = true;
  return true;
}

bool ParseSkinCommand(CPXSkinScript& script, CPXSkinLog&, const std::string& command, const std::string& argument) {
  ScriptSettings& settings = script.Settings();
  if (command == "SKINAUTHOR") {
    settings.skinAuthor = argument;
  } else if (command == "SKINAUTHORURL") {
    settings.skinAuthorUrl = argument;
  } else if (command == "SKINAUTHOREMAIL") {
    settings.skinAuthorEmail = argument;
  } else if (command == "SKINDESCRIPTION") {
    settings.skinDescription = argument;
  } else if (command == "SKINNAME") {
    settings.skinName = argument;
  } else if (command == "SKINIMAGETYPE") {
    settings.imageType = argument;
    settings.imageTypeSet = true;
  } else if (command == "SKINTRANSPARENTCOLOR") {
    settings.transparentColor = ParseColor(argument);
    settings.transparentColorSet = true;
  } else if (command == "SKINOPTIMIZATIONCOLOR") {
    settings.optimizationColor = ParseColor(argument);
    settings.optimizationColorSet = true;
  } else if (command == "SKINFOCUSCOLOR") {
    settings.focusColor = ParseColor(argument);
    settings.focusColorSet = true;
  } else {
    return false;
  }
  return true;
}

void RegisterBuiltInFamilies(CPXSkinScript& script) {
  script.RegisterSimpleFamily("SCRIPT", ParseScriptCommand);
  script.RegisterSimpleFamily("SKIN", ParseSkinCommand);
}

}  // namespace vxt::skin
