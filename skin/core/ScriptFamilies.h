#pragma once
#include <string>

namespace vxt::skin {

class CPXSkinLog;
class CPXSkinScript;

// SCRIPT family (simple): SCRIPTVERSION = major.minor.
bool ParseScriptCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command,
                        const std::string& argument);

// SKIN family (simple): name, description, author, URL, e-mail, image type and the two colours.
bool ParseSkinCommand(CPXSkinScript& script, CPXSkinLog& log, const std::string& command, const std::string& argument);

// Registers SCRIPT, then SKIN: the first two families of every load.
void RegisterBuiltInFamilies(CPXSkinScript& script);

// For object families: the record in the slot, allocated (value-initialised) when null.
template <class Settings>
Settings& SettingsRecord(void*& settings) {
  if (!settings) settings = new Settings{};
  return *static_cast<Settings*>(settings);
}

// The release handler of every object family whose record owns nothing else.
template <class Settings>
bool ReleasePlainSettings(void*& settings) {
  delete static_cast<Settings*>(settings);
  settings = nullptr;
  return true;
}

}  // namespace vxt::skin
