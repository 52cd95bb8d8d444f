#pragma once
#include <string>

namespace vxt::skin {

class CPXSkinScript;

// The process-wide list of parsed scripts, one per skin folder (compared exactly), so that
// the current skin and a skin being loaded from the same folder share one script.

// The folder's script with one more reference, or a new empty one with one reference.
CPXSkinScript* AcquireScript(const std::string& folder);

// Drops one reference; the last one destroys the script. Null or unknown scripts are ignored.
void ReleaseScript(CPXSkinScript* script);

}  // namespace vxt::skin
