/*
 * Shares one CPXSkinScript per folder through a reference-counted list. AcquireScript hands out a
 * raw pointer while the list keeps ownership, so each acquire has to be matched by one
 * ReleaseScript.
 */
#include "skin/core/ScriptRegistry.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "skin/core/SkinScript.h"

namespace vxt::skin {

namespace {

struct RegistryEntry {
  std::string folder;
  // Held by pointer, so a script keeps its address when the vector grows or closes the gap after
  // an erase.
  std::unique_ptr<CPXSkinScript> script;
  int references = 0;
};

// Function-local, so the list is built on first use, whatever the order in which globals are
// initialised.
std::vector<RegistryEntry>& Entries() {
  static std::vector<RegistryEntry> entries;
  return entries;
}

}  // namespace

CPXSkinScript* AcquireScript(const std::string& folder) {
  std::vector<RegistryEntry>& entries = Entries();
  auto found =
      std::find_if(entries.begin(), entries.end(), [&](const RegistryEntry& entry) { return entry.folder == folder; });
  if (found != entries.end()) {
    ++found->references;
    return found->script.get();
  }
  entries.push_back({folder, std::make_unique<CPXSkinScript>(folder), 1});
  return entries.back().script.get();
}

void ReleaseScript(CPXSkinScript* script) {
  if (!script) return;
  std::vector<RegistryEntry>& entries = Entries();
  auto found = std::find_if(entries.begin(), entries.end(), [&](const RegistryEntry& entry) {
    return entry.folder == script->Folder() && entry.script.get() == script;
  });
  if (found == entries.end()) return;
  if (--found->references == 0) entries.erase(found);
}

}  // namespace vxt::skin
